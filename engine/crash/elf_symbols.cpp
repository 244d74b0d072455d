/*
 * Maps the running executable's own file, finds a symbol table in it and passes the defined
 * functions, with demangled names and run-time addresses, to RegisterSymbol.
 * RegisterExecutableSymbols drives the work: offsets taken from the file are checked against the
 * mapped size before the bytes behind them are read. The mapping lasts until that function
 * returns, and names are copied into strings before registration.
 */
#include "engine/crash/debug_symbols.h"

#include <cxxabi.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// Where the executable was loaded: its symbol values are relative to this for a
// position-independent executable. The main program is the first object reported.
uintptr_t ExecutableLoadBias()
{
    uintptr_t bias = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            *static_cast<uintptr_t*>(out) = info->dlpi_addr;
            // A nonzero result stops the walk after the main program; otherwise each shared
            // library would overwrite the bias in turn.
            return 1;
        },
        &bias);
    return bias;
}

std::string Demangle(const char* name)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    // Names that are not mangled, such as main, make the demangler fail and are kept as they
    // stand.
    if (status != 0 || !readable) return name;
    std::string result = readable;
    std::free(readable);
    return result;
}

// A method's name is qualified before its parameter list.
int LooksLikeMethod(const std::string& name)
{
    // TFoo::Bar(int) gives 1, while f(std::string) gives 0 because its only "::" lies in the
    // parameters. Without a parenthesis the whole name is searched.
    const auto paren = name.find('(');
    return name.substr(0, paren).find("::") != std::string::npos ? 1 : 0;
}

class TMappedFile {
public:
    explicit TMappedFile(const char* path)
    {
        const int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat info {};
        if (fstat(fd, &info) == 0 && info.st_size > 0) {
            void* data = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (data != MAP_FAILED) {
                data_ = static_cast<const uint8_t*>(data);
                size_ = static_cast<size_t>(info.st_size);
            }
        }
        // The mapping stays valid after its descriptor is closed.
        close(fd);
    }
    ~TMappedFile()
    {
        if (data_) munmap(const_cast<uint8_t*>(data_), size_);
    }
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }
    // Subtracts because offset + length could wrap: in a file of 100 bytes, offset 90 with length
    // 20 fails, as only 10 remain.
    bool Holds(uint64_t offset, uint64_t length) const { return offset <= size_ && length <= size_ - offset; }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// The caller must have checked that the section table lies inside the file. A section whose
// sh_link is out of range is passed over, so the caller can use it as an index to the string
// table.
const Elf64_Shdr* FindSymbolSection(const TMappedFile& file, const Elf64_Ehdr& header, uint32_t type)
{
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(file.Data() + header.e_shoff);
    for (int i = 0; i < header.e_shnum; ++i)
        if (sections[i].sh_type == type && sections[i].sh_link < header.e_shnum) return &sections[i];
    return nullptr;
}

}  // namespace

int RegisterExecutableSymbols()
{
    TMappedFile file("/proc/self/exe");
    if (!file.Data() || !file.Holds(0, sizeof(Elf64_Ehdr))) return 0;
    const auto& header = *reinterpret_cast<const Elf64_Ehdr*>(file.Data());
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shentsize != sizeof(Elf64_Shdr) ||
        !file.Holds(header.e_shoff, uint64_t{header.e_shnum} * sizeof(Elf64_Shdr)))
        return 0;

    const Elf64_Shdr* symbols = FindSymbolSection(file, header, SHT_SYMTAB);
    // Stripping removes the full table but leaves the dynamic one, which has fewer functions.
    if (!symbols) symbols = FindSymbolSection(file, header, SHT_DYNSYM);
    if (!symbols || !file.Holds(symbols->sh_offset, symbols->sh_size)) return 0;
    const auto& names = reinterpret_cast<const Elf64_Shdr*>(file.Data() + header.e_shoff)[symbols->sh_link];
    if (!file.Holds(names.sh_offset, names.sh_size) || names.sh_size == 0) return 0;
    const char* nameBase = reinterpret_cast<const char*>(file.Data() + names.sh_offset);

    // An ET_EXEC file already holds absolute addresses. For ET_DYN, a bias of 0x555555554000 and a
    // value of 0x1200 give 0x555555555200.
    const uintptr_t bias = header.e_type == ET_DYN ? ExecutableLoadBias() : 0;
    const auto* entries = reinterpret_cast<const Elf64_Sym*>(file.Data() + symbols->sh_offset);
    const size_t count = symbols->sh_size / sizeof(Elf64_Sym);
    int found = 0;
    for (size_t i = 0; i < count; ++i) {
        const Elf64_Sym& symbol = entries[i];
        const int type = ELF64_ST_TYPE(symbol.st_info);
        if ((type != STT_FUNC && type != STT_GNU_IFUNC) || symbol.st_shndx == SHN_UNDEF || symbol.st_value == 0) continue;
        // The name must end inside the string table.
        if (symbol.st_name >= names.sh_size || !std::memchr(nameBase + symbol.st_name, 0, names.sh_size - symbol.st_name))
            continue;
        const std::string name = Demangle(nameBase + symbol.st_name);
        RegisterSymbol(name, bias + symbol.st_value, "", LooksLikeMethod(name), symbol.st_size);
        ++found;
    }
    return found;
}
