/*
 * Describes the archive classes to the class registry, name by name and field by field. Object
 * records hold bare values in field order, so adding, dropping or moving a field changes how
 * existing records are read.
 */
#include "engine/pak_classes.h"

#include "engine/pak_file.h"
#include "engine/pak_file_enum.h"
#include "platform/reflection.h"
#include "platform/stream.h"

void RegisterPakClasses()
{
    // The data area is not listed, so a chunk rebuilt from these fields alone gets its bytes from
    // Data or from the disk file at URL.
    RegisterType<TPakFileChunk>("TPakFileChunk")
        .Field("Data", &TPakFileChunk::Data)
        .Field("URL", &TPakFileChunk::URL)
        .Field("DataOffset", &TPakFileChunk::DataOffset)
        .Field("DataSize", &TPakFileChunk::DataSize);

    RegisterType<TPakFile>("TPakFile")
        .Field("Hash", &TPakFile::Hash)
        .Field("SourceURL", &TPakFile::SourceURL)
        .Field("IsMod", &TPakFile::IsMod)
        .Field("IsActive", &TPakFile::IsActive)
        .Field("Encrypted", &TPakFile::Encrypted)
        .Field("EncryptionKey", &TPakFile::EncryptionKey)
        .Field("Compressed", &TPakFile::Compressed)
        .Field("CompressionLevel", &TPakFile::CompressionLevel)
        .Field("Author", &TPakFile::Author)
        .Field("Description", &TPakFile::Description)
        .Field("PakVersion", &TPakFile::PakVersion)
        .Field("DownloadLocation", &TPakFile::DownloadLocation)
        .Field("_fileList", &TPakFile::_fileList)
        .Field("_mainDataStream", &TPakFile::_mainDataStream)
        .Field("_mainDataOffset", &TPakFile::_mainDataOffset);

    // Both fields are private; the friend declaration in TPakFileEnum lets this function name
    // them.
    RegisterType<TPakFileEnum>("TPakFileEnum")
        .Field("_index", &TPakFileEnum::_index)
        .Field("_pak", &TPakFileEnum::_pak);
}
