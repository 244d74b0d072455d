#pragma once
// Object records: an object's class name and its fields, in field order, as bytes on a
// stream, so the reader can make an object of the same class. Writer and reader must share
// the class's field layout; nothing but the values is stored.
//   class-name length (1 byte), class name (one byte per character), then per field:
//   byte 1, short 2, int 4, long 8, float 4, double 8 bytes (little-endian); string: signed
//   4-byte length then one byte per character; a field declared as the root object class: a
//   nested record, whose empty class name stands for no object. Other kinds and fields with
//   "DoNotSerialize" metadata are not stored.
#include "platform/reflection.h"
#include "platform/stream.h"

#include <memory>

// Raises std::runtime_error for an unregistered class, a class name longer than 255
// characters or nesting deeper than a record may hold. Returns 0.
int WriteObject(TStream& stream, const TObject& object);

// Reads one record and makes an object of its class, which must be allowedBase or derive from
// it (nested records too). Bad records (an unknown or disallowed class, a bad string length,
// too deep nesting, too few bytes) give null and a log line; nothing is raised.
std::shared_ptr<TObject> ReadObject(TStream& stream, const TTypeId* allowedBase);

template <class T>
std::shared_ptr<T> ReadObject(TStream& stream)
{
    return std::dynamic_pointer_cast<T>(ReadObject(stream, TypeIdOf<T>()));
}
