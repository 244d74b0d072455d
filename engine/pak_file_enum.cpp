/*
 * Steps an index through the entry list, giving "" at its end.
 */
#include "engine/pak_file_enum.h"

#include "engine/pak_file.h"

int TPakFileEnum::HasNext() const { return _pak && _index < _pak->FileCount() ? 1 : 0; }

std::string TPakFileEnum::NextObject()
{
    if (!HasNext()) return "";
    return _pak->_fileList[_index++]->URL;
}
