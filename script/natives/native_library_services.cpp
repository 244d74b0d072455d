/*
 * Holds the single services instance that callers fill and read by reference.
 */
#include "script/natives/native_library_services.h"

TNativeLibraryServices& NativeLibraryServices()
{
    static TNativeLibraryServices services;
    return services;
}
