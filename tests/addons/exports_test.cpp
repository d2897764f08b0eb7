// Each add-on library exports its registration entry InitTecAddOn113 and nothing else: read
// from the dynamic symbol table of the built ELF libraries, or the export table of the built
// Windows DLLs. The reader is checked on the host library, which exports many functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/library.h"

namespace {

using Image = std::vector<unsigned char>;

// Copies a T out of the image at a byte offset, or returns false and leaves `out` alone when it
// does not fit whole. The copy goes through memcpy because a field's position in the file need not
// suit T's alignment.
template <typename T>
bool At(const Image& image, uint64_t offset, T* out) {
  // Comparing the offset first keeps the subtraction from wrapping, and no sum is formed that a
  // huge offset from the file could overflow. With a 64-byte image and offset 62, two bytes
  // remain, so a uint32_t is refused.
  if (offset > image.size() || image.size() - offset < sizeof(T)) return false;
  std::memcpy(out, image.data() + offset, sizeof(T));
  return true;
}

// The terminating zero must lie inside the image: a string that runs to the end of the file
// without one is refused rather than read past the buffer.
bool CString(const Image& image, uint64_t offset, std::string* out) {
  if (offset >= image.size()) return false;
  const unsigned char* begin = image.data() + offset;
  const void* end = std::memchr(begin, 0, image.size() - offset);
  if (end == nullptr) return false;
  out->assign(reinterpret_cast<const char*>(begin),
              reinterpret_cast<const char*>(static_cast<const unsigned char*>(end)));
  return true;
}

// ELF64, little-endian: defined global, weak or unique symbols of the dynamic symbol tables.
bool ElfExports(const Image& image, std::set<std::string>* names, std::string* error) {
  uint64_t shoff = 0;
  uint16_t shentsize = 0, shnum = 0;
  if (image.size() < 64 || image[4] != 2 || !At(image, 0x28, &shoff) ||
      !At(image, 0x3A, &shentsize) || !At(image, 0x3C, &shnum)) {
    *error = "not a 64-bit ELF file";
    return false;
  }
  bool found = false;
  for (uint16_t i = 0; i < shnum; ++i) {
    // Widened before multiplying, so the product cannot overflow int. With shoff 1000 and 64-byte
    // entries, section 3 has its header at 1192.
    const uint64_t sh = shoff + uint64_t(i) * shentsize;
    uint32_t type = 0, link = 0;
    uint64_t offset = 0, size = 0;
    if (!At(image, sh + 4, &type) || !At(image, sh + 24, &offset) || !At(image, sh + 32, &size) ||
        !At(image, sh + 40, &link)) {
      *error = "section table outside the file";
      return false;
    }
    if (type != 11) continue;  // SHT_DYNSYM
    found = true;
    uint64_t strings = 0;
    // A symbol table's link field is the index of the section holding its names; the field 24
    // bytes into that section's header is its file offset.
    if (!At(image, shoff + uint64_t(link) * shentsize + 24, &strings)) return false;
    // Entry 0 of an ELF symbol table is the reserved null symbol. Entries take 24 bytes, so a size
    // of 96 gives four entries and the loop visits 1 to 3.
    for (uint64_t k = 1; k < size / 24; ++k) {
      const uint64_t sym = offset + k * 24;
      uint32_t name = 0;
      uint8_t info = 0;
      uint16_t shndx = 0;
      if (!At(image, sym, &name) || !At(image, sym + 4, &info) || !At(image, sym + 6, &shndx))
        return false;
      // The binding is the high half of the byte: 0x12 gives 1, global.
      const int bind = info >> 4;  // 1 global, 2 weak, 10 unique
      // Section index 0 marks a symbol the library needs from elsewhere. Without this test, every
      // host operation an add-on imports would count as its export.
      if (shndx == 0 || (bind != 1 && bind != 2 && bind != 10)) continue;
      std::string text;
      if (!CString(image, strings + name, &text)) return false;
      names->insert(text);
    }
  }
  // A table without exports is still a success with no names added; only a file lacking the table
  // is an error.
  if (!found) *error = "no dynamic symbol table";
  return found;
}

// PE32+: every entry of the export table, by name, and by number for exports without a name.
bool PeExports(const Image& image, std::set<std::string>* names, std::string* error) {
  uint32_t pe = 0, signature = 0;
  uint16_t sections = 0, optionalSize = 0, magic = 0;
  if (!At(image, 0x3C, &pe) || !At(image, pe, &signature) || signature != 0x4550 ||
      !At(image, pe + 6, &sections) || !At(image, pe + 20, &optionalSize) ||
      !At(image, pe + 24, &magic) || magic != 0x20B) {
    *error = "not a 64-bit PE file";
    return false;
  }
  // The optional header follows the 4-byte signature and the 20-byte file header.
  const uint64_t optional = pe + 24;
  uint32_t exportRva = 0, exportSize = 0;
  if (!At(image, optional + 112, &exportRva) || !At(image, optional + 116, &exportSize)) {
    *error = "no data directories";
    return false;
  }
  if (exportRva == 0) return true;  // exports nothing
  // Section headers start right after the optional header, whose length the file itself states.
  const uint64_t table = optional + optionalSize;
  // File offset of a relative virtual address.
  auto offsetOf = [&](uint32_t rva, uint64_t* out) {
    for (uint16_t s = 0; s < sections; ++s) {
      uint32_t vsize = 0, vaddr = 0, rawSize = 0, rawOffset = 0;
      const uint64_t h = table + uint64_t(s) * 40;
      if (!At(image, h + 8, &vsize) || !At(image, h + 12, &vaddr) || !At(image, h + 16, &rawSize) ||
          !At(image, h + 20, &rawOffset))
        return false;
      // The larger of the two sizes bounds the section. With vaddr 0x1000 and rawOffset 0x400,
      // address 0x1010 maps to file offset 0x410.
      if (rva >= vaddr && rva < vaddr + std::max(vsize, rawSize)) {
        *out = uint64_t(rawOffset) + (rva - vaddr);
        return true;
      }
    }
    return false;
  };
  uint64_t dir = 0;
  uint32_t functions = 0, named = 0, nameTable = 0, ordinalTable = 0, addressTable = 0;
  if (!offsetOf(exportRva, &dir) || !At(image, dir + 20, &functions) ||
      !At(image, dir + 24, &named) || !At(image, dir + 28, &addressTable) ||
      !At(image, dir + 32, &nameTable) || !At(image, dir + 36, &ordinalTable)) {
    *error = "export directory outside the file";
    return false;
  }
  uint64_t nameOffsets = 0, ordinals = 0, addresses = 0;
  // An empty table needs no valid address, so a DLL that exports by number alone is accepted.
  if ((named > 0 && (!offsetOf(nameTable, &nameOffsets) || !offsetOf(ordinalTable, &ordinals))) ||
      (functions > 0 && !offsetOf(addressTable, &addresses))) {
    *error = "export tables outside the file";
    return false;
  }
  // Names and addresses are separate tables joined by the ordinals: if name 0 has ordinal 2, it
  // names address slot 2. Slots still unmarked after the loop are exports without a name.
  std::vector<bool> hasName(functions, false);
  for (uint32_t i = 0; i < named; ++i) {
    uint32_t rva = 0;
    uint16_t ordinal = 0;
    uint64_t at = 0;
    std::string text;
    if (!At(image, nameOffsets + 4 * uint64_t(i), &rva) ||
        !At(image, ordinals + 2 * uint64_t(i), &ordinal) || !offsetOf(rva, &at) ||
        !CString(image, at, &text))
      return false;
    names->insert(text);
    if (ordinal < functions) hasName[ordinal] = true;
  }
  for (uint32_t i = 0; i < functions; ++i) {
    uint32_t rva = 0;
    if (!At(image, addresses + 4 * uint64_t(i), &rva)) return false;
    // A zero address is an unused slot. The number reported is the slot's index, without the
    // directory's ordinal base added.
    if (rva != 0 && !hasName[i]) names->insert("#" + std::to_string(i));
  }
  return true;
}

// Chooses the reader by the file's leading bytes, not by the platform of the build. Names are
// added to the set without clearing it, so callers pass an empty one. A file that cannot be opened
// gives an empty image and ends as "neither an ELF nor a PE file".
bool ExportedSymbols(const std::string& path, std::set<std::string>* names, std::string* error) {
  std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
  const Image image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bool ok = false;
  if (image.size() >= 4 && std::memcmp(image.data(),
                                       "\x7f"
                                       "ELF",
                                       4) == 0)
    ok = ElfExports(image, names, error);
  else if (image.size() >= 2 && image[0] == 'M' && image[1] == 'Z')
    ok = PeExports(image, names, error);
  else
    *error = "neither an ELF nor a PE file";
  if (!ok) *error = path + ": " + *error;
  return ok;
}

// The host library: the add-ons' host operations, each of them exported.
std::string HostLibraryPath() {
#ifdef _WIN32
  return std::string(SABRE_BIN_DIR) + "/sabrehost.dll";
#else
  return std::string(SABRE_LIB_DIR) + "/libsabrehost.so";
#endif
}

// Guards the test below: a reader that overlooked symbols could let an add-on with extra exports
// pass.
TEST(AddOnExports, ReaderSeesEveryExportOfTheHostLibrary) {
  std::set<std::string> names;
  std::string error;
  ASSERT_TRUE(ExportedSymbols(HostLibraryPath(), &names, &error)) << error;
  for (const char* f : {"TecUtilDataValueGetByRef", "TecUtilDataSetAddVarX", "TecGUIDialogLaunch"})
    EXPECT_EQ(names.count(f), 1u) << f;
  EXPECT_GT(names.size(), 100u);
}

// Comparing whole sets fails on a missing entry as well as on an extra one, including a nameless
// PE export, which appears as "#" and its index.
TEST(AddOnExports, OnlyTheRegistrationEntry) {
  for (const char* addOn : {"SabrevaneCmd", "Sabrevane"}) {
    const std::string file = platform::LibraryFileName(addOn);
    SCOPED_TRACE(file);
    std::set<std::string> names;
    std::string error;
    ASSERT_TRUE(ExportedSymbols(std::string(SABRE_LIB_DIR) + "/" + file, &names, &error)) << error;
    EXPECT_EQ(names, std::set<std::string>{"InitTecAddOn113"});
  }
}

}  // namespace
