// Who the survivors are: six nicknames, then fifty personal names. "Ada Quill" is listed twice,
// so she turns up twice as often as anyone else.
#include "game/objects/survivor.h"

const std::array<std::string, TSurvivor::NAME_COUNT>& TSurvivor::Names()
{
    static const std::array<std::string, NAME_COUNT> names = {
        "Honorable Tramp", "Tramp", "Smelly Hobo", "Hobo", "Twisted Psychopath", "Psychopath",
        "Agnes", "Bartholomew", "Cora Lindqvist", "Dmitri", "Elsie Marsh", "Felix Oduya", "Greta",
        "Hamish Doyle", "Ines Carvalho", "Jasper", "Kasia Nowak", "Leon", "Mabel Quist", "Nico Ferrante",
        "Orla", "Pavel Hruby", "Quincy Abara", "Rosalind", "Silas Whitcombe", "Tamsin", "Ulrich Baum",
        "Vera Solano", "Wendell", "Ximena Ruiz", "Yusuf", "Zelda Harrow", "Arvid Strand", "Beatrix",
        "Cyrus Penhaligon", "Delphine", "Emeka Obi", "Fern Calloway", "Gideon", "Hattie Blythe",
        "Ivo Marek", "Juniper", "Kofi Mensah", "Lorna Fitch", "Mortimer", "Nell Garvey", "Otis",
        "Priya Raman", "Rufus Kettle", "Saoirse", "Teodor Vasile", "Una Mallory", "Walt",
        "Dr. Henrietta Bloom", "Ada Quill", "Ada Quill"};
    return names;
}
