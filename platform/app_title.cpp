/*
 * Keeps one title string for the whole program, changeable through the returned reference.
 */
#include "platform/app_title.h"

std::string& ApplicationTitle()
{
    static std::string title = "Drovask";
    return title;
}
