// Each add-on library exports its registration entry InitTecAddOn113 and nothing else: read
// from the dynamic symbol table of the built libraries.
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Names of the symbols a shared library defines and exports (global or weak, any type).
bool ExportedSymbols(const std::string& path, std::set<std::string>* names, std::string* error) {
  // A file that cannot be opened leaves the image empty and is reported by the size check below.
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> image((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  if (image.size() < sizeof(Elf64_Ehdr)) {
    *error = path + ": not an ELF file";
    return false;
  }
  Elf64_Ehdr eh;
  std::memcpy(&eh, image.data(), sizeof eh);
  // The Elf64 structures used from here on fit only this file class.
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) {
    *error = path + ": not a 64-bit ELF file";
    return false;
  }
  // Steps by the entry size the file states; the calls come after the table has been checked to
  // lie inside the image.
  auto section = [&](size_t i) {
    Elf64_Shdr sh;
    std::memcpy(&sh, image.data() + eh.e_shoff + i * eh.e_shentsize, sizeof sh);
    return sh;
  };
  // Both factors are 16-bit fields, and the cast keeps their product from being computed as int.
  if (eh.e_shoff + size_t(eh.e_shnum) * eh.e_shentsize > image.size()) {
    *error = path + ": section table outside the file";
    return false;
  }
  bool found = false;
  for (size_t i = 0; i < eh.e_shnum; ++i) {
    const Elf64_Shdr sh = section(i);
    // The dynamic table is the one the loader uses, and it survives stripping.
    if (sh.sh_type != SHT_DYNSYM) continue;
    found = true;
    // For a symbol table, sh_link is the index of the section with its names; st_name is an offset
    // into that.
    const Elf64_Shdr strings = section(sh.sh_link);
    // Entry 0 is the reserved null symbol.
    for (size_t k = 1; k < sh.sh_size / sizeof(Elf64_Sym); ++k) {
      Elf64_Sym sym;
      std::memcpy(&sym, image.data() + sh.sh_offset + k * sizeof sym, sizeof sym);
      const int bind = ELF64_ST_BIND(sym.st_info);
      // Undefined entries are imports, and local ones are not visible to other libraries.
      if (sym.st_shndx == SHN_UNDEF ||
          (bind != STB_GLOBAL && bind != STB_WEAK && bind != STB_GNU_UNIQUE))
        continue;
      names->insert(std::string(image.data() + strings.sh_offset + sym.st_name));
    }
  }
  // A table without exports still counts as success, with an empty set.
  if (!found) *error = path + ": no dynamic symbol table";
  return found;
}

TEST(AddOnExports, OnlyTheRegistrationEntry) {
  const std::string source = std::string(SABRE_TEST_DATA) + "/../..";
  struct Library {
    const char* file;
    const char* mainSource;  // the registration lives here once the add-on has it
  };
  for (const Library& lib : {Library{"libSabrevaneCmd.so", "cmd/main.cpp"},
                             Library{"libSabrevane.so", "gui/main.cpp"}}) {
    SCOPED_TRACE(lib.file);
    std::set<std::string> names;
    std::string error;
    ASSERT_TRUE(ExportedSymbols(std::string(SABRE_LIB_DIR) + "/" + lib.file, &names, &error))
        << error;
    const bool registers = access((source + "/" + lib.mainSource).c_str(), F_OK) == 0;
    // With the source present the entry must exist. Without it an empty set passes too, but a
    // foreign name still fails.
    if (registers) {
      EXPECT_EQ(names, std::set<std::string>{"InitTecAddOn113"});
    } else {
      for (const std::string& n : names) EXPECT_EQ(n, "InitTecAddOn113");
    }
  }
}

}  // namespace
