/*
 * Parses VTK XML bytes and turns them into a DataSet. ParsePiece reads one .vtu: pugixml takes the
 * XML, and ReadArray fetches each array as text, base64 or appended bytes, the last two through
 * ByteSource and BinaryBytes. MergePieces joins the pieces of a multi-block step; BuildZone then
 * checks the cells, gives the arrays their roles and names and returns a ReadZone; Assemble puts
 * the zones on one variable list. Errors inside are thrown as Failure and caught in the public
 * functions, which set the output only after Assemble has returned.
 */
#include "minihost/vtk_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <pugixml.hpp>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "kernels/result_catalogue.h"
#include "kernels/tensor_components.h"
#include "minihost/host_threads.h"
#include "minihost/vtk_format.h"
#include "platform/mapped_file.h"

namespace minihost {

namespace {

// A failure on the way: where (element, array, byte offset) and what was wrong.
struct Failure {
  // The full message, file name included; the public functions hand it to the caller as `error`.
  std::string what;
};

// Throwing unwinds from any depth of the parse, so the helpers need no error returns, and code
// after a failed check does not run.
[[noreturn]] void Fail(const std::string& what) {
  throw Failure{what};
}

// An attribute that holds a whole number and nothing else (spaces around it aside): "12abc",
// "-5" or "" are not counts, so they must not be read as 12, 0 or a default.
bool UnsignedAttribute(const pugi::xml_attribute& a, uint64_t& v) {
  // A failed call may still have changed `v`: "12abc" parses as 12 before the end test refuses it.
  // Callers must test the result before they use the number.
  if (!a) return false;
  std::string_view s = a.value();
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  if (s.empty()) return false;
  // For an unsigned type from_chars takes no sign, so "-5" fails, and a number beyond 64 bits
  // comes back as an error instead of wrapping round. The second test demands that nothing is left
  // over.
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The sizes are compared first, since std::equal reads as many characters of b as a has.
// Characters pass through unsigned char because tolower is undefined for most negative values.
bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// ---- Element types of the arrays ------------------------------------------------------------

enum class Scalar { Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64, Float32, Float64 };

// Besides the sized names of the XML format it takes plain type names, with "Long" and "IdType"
// read as 64 bits. The match is exact in letter case, and `out` is left alone when nothing fits.
bool ScalarFromName(const std::string& name, Scalar& out) {
  static const std::pair<const char*, Scalar> names[] = {
      {"Int8", Scalar::Int8},       {"UInt8", Scalar::UInt8},   {"Int16", Scalar::Int16},
      {"UInt16", Scalar::UInt16},   {"Int32", Scalar::Int32},   {"UInt32", Scalar::UInt32},
      {"Int64", Scalar::Int64},     {"UInt64", Scalar::UInt64}, {"Float32", Scalar::Float32},
      {"Float64", Scalar::Float64}, {"Char", Scalar::Int8},     {"UChar", Scalar::UInt8},
      {"Short", Scalar::Int16},     {"UShort", Scalar::UInt16}, {"Int", Scalar::Int32},
      {"UInt", Scalar::UInt32},     {"Float", Scalar::Float32}, {"Double", Scalar::Float64},
      {"IdType", Scalar::Int64},    {"Long", Scalar::Int64},    {"ULong", Scalar::UInt64}};
  for (const auto& n : names)
    if (name == n.first) {
      out = n.second;
      return true;
    }
  return false;
}

// Bytes per element in the file; the default covers Int64, UInt64 and Float64. ReadArray divides
// by it to get the element count, so a new Scalar of another size needs a case of its own.
size_t ScalarSize(Scalar s) {
  switch (s) {
    case Scalar::Int8:
    case Scalar::UInt8:
      return 1;
    case Scalar::Int16:
    case Scalar::UInt16:
      return 2;
    case Scalar::Int32:
    case Scalar::UInt32:
    case Scalar::Float32:
      return 4;
    default:
      return 8;
  }
}

// The host's field type that holds every value of the array exactly.
FieldDataType_e FieldTypeOf(Scalar s) {
  // Some types need a wider one: UInt16 reaches 65535, past Int16, so it becomes Int32, and UInt32
  // goes to Double by the default. Int8 has negative values, so it goes to Int16 and not to Byte.
  switch (s) {
    case Scalar::Float32:
      return FieldDataType_Float;
    case Scalar::Int32:
    case Scalar::UInt16:
      return FieldDataType_Int32;
    case Scalar::Int8:
    case Scalar::Int16:
      return FieldDataType_Int16;
    case Scalar::UInt8:
      return FieldDataType_Byte;
    default:
      return FieldDataType_Double;
  }
}

template <typename T>
void ConvertAs(const uint8_t* bytes, size_t count, bool swap, double* out) {
  // Each element is copied out before it is used: an appended array may start at any offset, so
  // the source need not be aligned for T. The swap is done on the copy, as the file's bytes are
  // const.
  for (size_t i = 0; i < count; ++i) {
    uint8_t b[sizeof(T)];
    std::memcpy(b, bytes + i * sizeof(T), sizeof(T));
    if (swap) std::reverse(b, b + sizeof(T));
    T v;
    std::memcpy(&v, b, sizeof(T));
    out[i] = static_cast<double>(v);
  }
}

// Values of `count` elements of type `s` as doubles.
void ToDoubles(Scalar s, const uint8_t* bytes, size_t count, bool swap, ValueVector& out) {
  out.resize(count);
  // Doubles in the host's byte order are copied whole, which keeps every bit, NaN payloads
  // included. The count test avoids a memcpy with a null pointer for an empty array.
  if (s == Scalar::Float64 && !swap) {
    if (count) std::memcpy(out.data(), bytes, count * 8);
    return;
  }
  switch (s) {
    case Scalar::Int8:
      return ConvertAs<int8_t>(bytes, count, swap, out.data());
    case Scalar::UInt8:
      return ConvertAs<uint8_t>(bytes, count, swap, out.data());
    case Scalar::Int16:
      return ConvertAs<int16_t>(bytes, count, swap, out.data());
    case Scalar::UInt16:
      return ConvertAs<uint16_t>(bytes, count, swap, out.data());
    case Scalar::Int32:
      return ConvertAs<int32_t>(bytes, count, swap, out.data());
    case Scalar::UInt32:
      return ConvertAs<uint32_t>(bytes, count, swap, out.data());
    case Scalar::Int64:
      return ConvertAs<int64_t>(bytes, count, swap, out.data());
    case Scalar::UInt64:
      return ConvertAs<uint64_t>(bytes, count, swap, out.data());
    case Scalar::Float32:
      return ConvertAs<float>(bytes, count, swap, out.data());
    case Scalar::Float64:
      return ConvertAs<double>(bytes, count, swap, out.data());
  }
}

// ---- Base64 -----------------------------------------------------------------------------------

// The value of every character, -1 for those that are no base64 digit.
struct Base64Values {
  // The entries are signed so that -1 can mark a bad character; Base64Decode ORs four of them and
  // tests the sign once.
  int8_t value[256];
  Base64Values() {
    std::memset(value, -1, sizeof value);
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int8_t v = 0; v < 64; ++v) value[static_cast<unsigned char>(digits[v])] = v;
  }
};
// Filled once at start-up and only read afterwards. It has an entry for each byte value from 0 to
// 255, so the decoder indexes it without a range test.
const Base64Values kBase64Values;

// Decodes text[0, n) (whole groups of four; '=' padding ends the data).
std::vector<uint8_t> Base64Decode(std::string_view text, const std::string& where) {
  const size_t end = std::min(text.find('='), text.size());
  // Room for the whole groups plus three bytes for a tail. A tail of 2 characters gives 12 bits
  // and 1 byte, one of 3 gives 18 bits and 2 bytes; the vector is cut at the end to what was
  // written.
  std::vector<uint8_t> out(end / 4 * 3 + 3);
  const unsigned char* in = reinterpret_cast<const unsigned char*>(text.data());
  const int8_t* value = kBase64Values.value;
  uint8_t* o = out.data();
  size_t i = 0;
  // Called only when a bad character stands at or after `from`, which is what stops the search.
  // The position it reports counts from the start of this text, not of the file.
  auto bad = [&](size_t from) {
    size_t k = from;
    while (value[in[k]] >= 0) ++k;
    Fail(where + ": character " + std::to_string(k) + " is not base64");
  };
  // Whole groups of four characters, then what is left before the padding.
  for (; i + 4 <= end; i += 4, o += 3) {
    const int8_t a = value[in[i]], b = value[in[i + 1]], c = value[in[i + 2]], d = value[in[i + 3]];
    // A -1 has its sign bit set, so the OR is negative as soon as one of the four is bad. With
    // good characters, "TWFu" has the values 19, 22, 5 and 46, which join to 0x4D616E, the bytes
    // of "Man".
    if ((a | b | c | d) < 0) bad(i);
    const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | uint32_t(d);
    o[0] = static_cast<uint8_t>(v >> 16);
    o[1] = static_cast<uint8_t>(v >> 8);
    o[2] = static_cast<uint8_t>(v);
  }
  uint32_t acc = 0;
  int bits = 0;
  // The tail: six bits come in per character, and a byte goes out once eight are there. The bits
  // left over (4 after two characters, 2 after three) are filling and are dropped.
  for (; i < end; ++i) {
    const int v = value[in[i]];
    if (v < 0) bad(i);
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      *o++ = static_cast<uint8_t>(acc >> bits);
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

size_t Base64Length(size_t bytes) {
  // Length of a padded run: 4 bytes take 8 characters, 8 bytes take 12 and 24 bytes take 32.
  return (bytes + 2) / 3 * 4;
}

// ---- The file's parts -------------------------------------------------------------------------

struct FileContext {
  // What ReadArray needs to know of the whole file; ParsePiece fills it before it reads the first
  // array. `appended` points into the caller's bytes, which must stay in place until the arrays
  // are read.
  std::string name;
  // Whether multi-byte values, the header words included, must be reversed for this host.
  bool swap = false;
  // Bytes of one header word, 4 or 8, as header_type says.
  size_t headerWord = 4;
  bool compressed = false;
  const uint8_t* appended = nullptr;  // after the '_' marker
  size_t appendedSize = 0;
  bool appendedBase64 = false;
};

uint64_t Word(const uint8_t* p, const FileContext& f) {
  // `p` must have headerWord readable bytes. Only those are reversed, so with 4-byte words the
  // zeros behind them stay out of the value.
  uint8_t b[8] = {0};
  std::memcpy(b, p, f.headerWord);
  if (f.swap) std::reverse(b, b + f.headerWord);
  if (f.headerWord == 4) {
    uint32_t v;
    std::memcpy(&v, b, 4);
    return v;
  }
  uint64_t v;
  std::memcpy(&v, b, 8);
  return v;
}

// A source of bytes: raw appended data, or base64 text that is decoded as it is taken.
class ByteSource {
 public:
  // Holds no copy of the data, so the bytes must outlive the source. Copying a ByteSource copies
  // its position as well, which BinaryBytes uses to look ahead.
  ByteSource(const uint8_t* data, size_t size, bool base64, const std::string& where)
      : data_(data), size_(size), base64_(base64), where_(where) {}

  // The header (`headerBytes` known after `peekBytes` are read by `more`), then the data.
  // VTK encodes header and data as two base64 runs; some writers make it one.
  // Raw bytes are not copied: `at` points into the data, else into `out`.
  void Take(size_t bytes, std::vector<uint8_t>& out, const uint8_t*& at) {
    if (!base64_) {
      // Written as a subtraction because pos_ never exceeds size_, while pos_ + bytes could wrap
      // round for a huge count from a header.
      if (bytes > size_ - pos_)
        Fail(where_ + ": needs " + std::to_string(bytes) + " bytes at byte offset " +
             std::to_string(pos_) + " but the data ends after " + std::to_string(size_ - pos_));
      at = data_ + pos_;
      pos_ += bytes;
      return;
    }
    Take(bytes, out);
    at = out.data();
  }

  // The two overloads lean on each other: this one sends raw data to the other and copies the
  // result, and that one sends base64 here. base64_ does not change, so the calls end after one
  // step.
  void Take(size_t bytes, std::vector<uint8_t>& out) {
    if (!base64_) {
      const uint8_t* at = nullptr;
      Take(bytes, out, at);
      out.assign(at, at + bytes);
      return;
    }
    // Base64: decode just the characters that hold `bytes`.
    if (joint_) {
      // Reads of a joint run go through jointBytes_: decode as far as this read reaches, then copy
      // the part from jointPos_. Both ends are clamped, so a run that is too short yields fewer
      // bytes and is reported just below.
      JointNeed(jointPos_ + bytes);
      out.assign(jointBytes_.begin() + std::min(jointPos_, jointBytes_.size()),
                 jointBytes_.begin() + std::min(jointPos_ + bytes, jointBytes_.size()));
      if (out.size() != bytes)
        Fail(where_ + ": the base64 data ends before byte " + std::to_string(jointPos_ + bytes));
      jointPos_ += bytes;
      return;
    }
    // The length of a separate run follows from its byte count, so its characters are cut out
    // without a search for the end: an 8-byte header is the next 12 characters, and the data
    // starts right after them.
    const size_t chars = Base64Length(bytes);
    if (chars > size_ - pos_)
      Fail(where_ + ": the base64 data ends at character " + std::to_string(size_) +
           ", before the " + std::to_string(bytes) + " bytes at character offset " +
           std::to_string(pos_));
    std::string_view text(reinterpret_cast<const char*>(data_) + pos_, chars);
    out = Base64Decode(text, where_);
    if (out.size() < bytes)
      Fail(where_ + ": the base64 data at character offset " + std::to_string(pos_) +
           " holds fewer than " + std::to_string(bytes) + " bytes");
    out.resize(bytes);
    pos_ += chars;
  }

  // Whether the first run (of `headerBytes` bytes) stands alone; if not, header and data are one
  // base64 run, decoded as far as the reads need. A header run of its own ends in exactly the
  // padding its length needs; a longer run that ends at the same character needs less.
  void DecideRuns(size_t headerBytes) {
    // Three bytes are exactly four characters, so after a multiple of 3 the next byte starts a new
    // group, and one run or two decode alike. The 12 or 24 bytes of three header words are such a
    // case; a single word of 4 or 8 bytes is not.
    if (!base64_ || headerBytes % 3 == 0) return;
    // A separate 8-byte word is 12 characters ending in one '=', a 4-byte word 8 characters ending
    // in two. If the padding at that place differs, the data goes on in the same run.
    const size_t chars = Base64Length(headerBytes);
    const size_t padding = 3 - headerBytes % 3;
    if (chars <= size_ - pos_ && data_[pos_ + chars - 1] == '=' &&
        (padding == 1 ? data_[pos_ + chars - 2] != '=' : data_[pos_ + chars - 2] == '='))
      return;
    // From here jointPos_ counts decoded bytes and pos_ stays at the start of the run. The layout
    // must therefore be decided before the first Take of an array.
    joint_ = true;
    jointStart_ = pos_;
    jointChars_ = 0;
    jointBytes_.clear();
    jointPos_ = 0;
  }

  // Decodes the joint run up to `need` bytes (whole groups of four characters at a time).
  void JointNeed(size_t need) {
    if (jointBytes_.size() >= need) return;
    // The first 8 bytes need 12 characters, which yield 9 bytes, the ninth being data already. It
    // is kept, so a later need of 32 bytes, or 44 characters, decodes only characters 12 to 43.
    const size_t target = std::min(size_ - jointStart_, Base64Length(need));
    if (target <= jointChars_) return;
    const std::vector<uint8_t> more = Base64Decode(
        std::string_view(reinterpret_cast<const char*>(data_) + jointStart_ + jointChars_,
                         target - jointChars_),
        where_);
    jointBytes_.insert(jointBytes_.end(), more.begin(), more.end());
    // A multiple of four or the end of the text, so the next call can go on from this character
    // with no bits carried over.
    jointChars_ = target;
  }

  // In a joint run pos_ does not move, so the count then includes what has been taken from that
  // run.
  size_t Left() const { return size_ - pos_; }
  bool IsBase64() const { return base64_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool base64_;
  std::string where_;
  bool joint_ = false;
  size_t jointStart_ = 0, jointChars_ = 0;  // the run's first character; characters decoded
  std::vector<uint8_t> jointBytes_;
  size_t jointPos_ = 0;
};

// Zip bombs aside, zlib cannot expand a block more than about a thousandfold.
constexpr uint64_t kMaxInflation = 1100;

// Bytes of an array: in the file's data or held here.
struct Bytes {
  // Points into the source for raw uncompressed data, else into `storage`. Moving a Bytes keeps
  // the pointer good, because a moved vector keeps its buffer; a copy would still point at the
  // storage of the first one.
  const uint8_t* data = nullptr;
  size_t size = 0;
  std::vector<uint8_t> storage;
};

// The bytes of an array in binary form (inline base64 or appended), after its header.
Bytes BinaryBytes(ByteSource& src, const FileContext& f, const std::string& where) {
  const size_t w = f.headerWord;
  std::vector<uint8_t> head;
  if (!f.compressed) {
    // Uncompressed: one word gives the byte count, then the bytes follow. Whether the two share a
    // base64 run must be settled before that word is taken.
    src.DecideRuns(w);
    src.Take(w, head);
    const uint64_t n = Word(head.data(), f);
    // The count comes from the file, so it is held against what is left before a buffer of that
    // size is made. For base64 only the whole groups, n / 3 * 4 characters, are tested here; Take
    // checks the rest.
    if (!src.IsBase64() && n > src.Left())
      Fail(where + ": the header gives " + std::to_string(n) + " bytes but only " +
           std::to_string(src.Left()) + " follow");
    if (src.IsBase64() && n / 3 * 4 > src.Left())
      Fail(where + ": the header gives " + std::to_string(n) +
           " bytes, more than the base64 text holds");
    Bytes out;
    out.size = static_cast<size_t>(n);
    src.Take(out.size, out.storage, out.data);
    return out;
  }
  // Compressed: [blocks, block size, last block size, compressed size of each block].
  // The first three words are decoded first to learn the header's length.
  std::vector<uint8_t> first;
  {
    // A copy reads the three words so that `src` stays at the start of the header. The header is
    // decoded again below at its full length, which is where its padding shows.
    ByteSource probe = src;
    probe.DecideRuns(3 * w);
    probe.Take(3 * w, first);
  }
  const uint64_t blocks = Word(first.data(), f);
  const uint64_t blockSize = Word(first.data() + w, f);
  const uint64_t lastSize = Word(first.data() + 2 * w, f);
  // Each block has a size word in the header, so there cannot be more blocks than words left. The
  // test also keeps (3 + blocks) * w from overflowing.
  if (blocks > src.Left() / w)
    Fail(where + ": the compression header names " + std::to_string(blocks) +
         " blocks, more than the data holds");
  const size_t headBytes = static_cast<size_t>((3 + blocks) * w);
  // With 8-byte words and one block the header is 32 bytes, 44 characters with one '=' when it
  // stands alone. With three blocks it is 48 bytes and needs no padding, so both layouts read the
  // same.
  src.DecideRuns(headBytes);
  src.Take(headBytes, head);
  std::vector<uint64_t> sizes(blocks);
  uint64_t compressedTotal = 0;
  for (uint64_t b = 0; b < blocks; ++b) {
    sizes[b] = Word(head.data() + (3 + b) * w, f);
    if (sizes[b] > src.Left())
      Fail(where + ": compressed block " + std::to_string(b + 1) +
           " is larger than the data that follows");
    compressedTotal += sizes[b];
  }
  if (blocks > 0 && (blockSize == 0 || lastSize > blockSize))
    Fail(where + ": the compression header gives block size " + std::to_string(blockSize) +
         " and last block size " + std::to_string(lastSize));
  // A last block size of 0 means that the last block is a full one. Three blocks of 65536 with a
  // last one of 1000 make 2 * 65536 + 1000 = 132072 bytes.
  const uint64_t last = blocks == 0 ? 0 : (lastSize == 0 ? blockSize : lastSize);
  const uint64_t total = blocks == 0 ? 0 : (blocks - 1) * blockSize + last;
  // The total is only what the header says and is about to be allocated, so it has to be one that
  // zlib could reach: at most 1100 times the compressed bytes, plus 1 MiB of slack for small
  // arrays.
  if (blockSize > (uint64_t{1} << 40) || total > kMaxInflation * compressedTotal + (1 << 20))
    Fail(where + ": the compression header gives " + std::to_string(total) +
         " bytes, far more than " + std::to_string(compressedTotal) + " compressed bytes can hold");
  std::vector<uint8_t> packedStorage;
  const uint8_t* packed = nullptr;
  src.Take(static_cast<size_t>(compressedTotal), packedStorage, packed);
  Bytes result;
  result.storage.resize(static_cast<size_t>(total));
  std::vector<uint8_t>& out = result.storage;
  // Blocks inflate on their own, several threads at a time for large arrays.
  std::vector<uint64_t> inAt(blocks + 1, 0);
  // inAt[b] is where block b starts in the packed bytes. Its place in the output is b * blockSize,
  // since all blocks before the last are full; with both known beforehand the blocks can inflate
  // in any order.
  for (uint64_t b = 0; b < blocks; ++b) inAt[b + 1] = inAt[b] + sizes[b];
  std::vector<int> codes(blocks, Z_OK);
  // One flag per block, written by the thread that has the block. The element is char because
  // vector<bool> packs its bits, and threads with neighbouring blocks would then write the same
  // byte.
  std::vector<char> short_(blocks, 0), leftover(blocks, 0);
  // One thread and one more for every full 8 blocks, up to 8 or the number of processors: 20
  // blocks give 20 / 8 + 1 = 3 threads on a machine with 4. An unknown processor count, reported
  // as 0, gives one thread.
  const uint64_t threads = std::min<uint64_t>(
      blocks / 8 + 1, std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
  RunOnThreads(static_cast<int32_t>(threads), [&](int32_t t) {
    // Thread t takes the blocks t, t + threads, t + 2 * threads and so on, so no two threads write
    // the same part of the output.
    for (uint64_t b = static_cast<uint64_t>(t); b < blocks; b += threads) {
      const uLongf expect = static_cast<uLongf>(b + 1 == blocks ? last : blockSize);
      // uncompress2 takes both lengths as limits and returns in them what it wrote and what it
      // read. Comparing both with the header finds blocks that are smaller than stated on either
      // side.
      uLongf got = expect;
      uLong used = static_cast<uLong>(sizes[b]);
      codes[b] = uncompress2(out.data() + b * blockSize, &got, packed + inAt[b], &used);
      short_[b] = got != expect;
      // The stream must end where the header says the block ends, or the sizes are wrong.
      leftover[b] = used != sizes[b];
    }
  });
  // Failures are thrown here, on the calling thread and for the lowest bad block, so the message
  // does not depend on how the threads ran.
  for (uint64_t b = 0; b < blocks; ++b) {
    const int rc = codes[b];
    if (rc != Z_OK || short_[b])
      Fail(where + ": compressed block " + std::to_string(b + 1) + " does not inflate to " +
           std::to_string(b + 1 == blocks ? last : blockSize) + " bytes (" +
           (rc == Z_BUF_ERROR    ? "it is larger or cut short"
            : rc == Z_DATA_ERROR ? "bad data"
            : rc == Z_OK         ? "it is smaller"
                                 : "zlib error") +
           ")");
    if (leftover[b])
      Fail(where + ": compressed block " + std::to_string(b + 1) + " is said to be " +
           std::to_string(sizes[b]) + " bytes, but its zlib stream ends before that");
  }
  result.data = result.storage.data();
  result.size = result.storage.size();
  return result;
}

struct Array {
  std::string name;
  Scalar scalar = Scalar::Float64;
  int components = 1;
  std::vector<std::string> componentNames;
  // Tuples one after the other: component c of tuple i is values[i * components + c].
  ValueVector values;
  std::vector<int64_t> ints;  // instead of values, for connectivity, offsets, types, faces
  bool text = false;          // a string array: character codes, each string ended by 0
  // Only one of the two vectors is filled, so the sum is the number of elements in either case.
  size_t Count() const { return values.size() + ints.size(); }
};

template <typename T>
void IntsAs(const uint8_t* bytes, size_t count, bool swap, std::vector<int64_t>& out,
            const std::string& where) {
  out.resize(count);
  for (size_t i = 0; i < count; ++i) {
    uint8_t b[sizeof(T)];
    std::memcpy(b, bytes + i * sizeof(T), sizeof(T));
    if (swap) std::reverse(b, b + sizeof(T));
    T v;
    std::memcpy(&v, b, sizeof(T));
    if constexpr (std::is_floating_point_v<T>) {
      // The bounds lie just inside the range of int64_t, about 9.22e18, so the cast below is
      // defined. The test is negated so that NaN, for which comparisons are false, is refused too.
      if (!(v >= -9.2e18 && v <= 9.2e18) || v != std::floor(v))
        Fail(where + ": value " + std::to_string(i + 1) + " is not a whole number");
    } else if constexpr (std::is_same_v<T, uint64_t>) {
      // Among the integer types only UInt64 can exceed int64_t; the others are converted without a
      // test.
      if (v > static_cast<uint64_t>(INT64_MAX))
        Fail(where + ": value " + std::to_string(i + 1) + " is out of range");
    }
    out[i] = static_cast<int64_t>(v);
  }
}

// Whole numbers of `count` elements of type `s`.
void ToInts(Scalar s, const uint8_t* bytes, size_t count, bool swap, std::vector<int64_t>& out,
            const std::string& where) {
  // Int64 in the host's order is copied as it is. Negative entries pass here; ZoneFromPiece later
  // checks them against the number of points.
  if (s == Scalar::Int64 && !swap) {
    out.resize(count);
    if (count) std::memcpy(out.data(), bytes, count * 8);
    return;
  }
  switch (s) {
    case Scalar::Int8:
      return IntsAs<int8_t>(bytes, count, swap, out, where);
    case Scalar::UInt8:
      return IntsAs<uint8_t>(bytes, count, swap, out, where);
    case Scalar::Int16:
      return IntsAs<int16_t>(bytes, count, swap, out, where);
    case Scalar::UInt16:
      return IntsAs<uint16_t>(bytes, count, swap, out, where);
    case Scalar::Int32:
      return IntsAs<int32_t>(bytes, count, swap, out, where);
    case Scalar::UInt32:
      return IntsAs<uint32_t>(bytes, count, swap, out, where);
    case Scalar::Int64:
      return IntsAs<int64_t>(bytes, count, swap, out, where);
    case Scalar::UInt64:
      return IntsAs<uint64_t>(bytes, count, swap, out, where);
    case Scalar::Float32:
      return IntsAs<float>(bytes, count, swap, out, where);
    case Scalar::Float64:
      return IntsAs<double>(bytes, count, swap, out, where);
  }
}

// Reads one DataArray into doubles, checking it holds `tuples` tuples when that is known (>= 0).
Array ReadArray(const pugi::xml_node& node, const FileContext& f, const std::string& section,
                int64_t tuples, bool integers = false) {
  // With `integers` the result is in `ints` and `values` ends up empty, so that binary ids do not
  // pass through doubles; otherwise it is the other way round.
  Array a;
  a.name = node.attribute("Name").value();
  std::string where = f.name + ": " + section + " DataArray";
  if (!a.name.empty()) where += " '" + a.name + "'";
  const std::string type = node.attribute("type").value();
  // A string array is read as bytes, one code per character, and marked so that SectionVars does
  // not make a variable of it.
  if (type == "String") {
    a.scalar = Scalar::UInt8;
    a.text = true;
  } else if (!ScalarFromName(type, a.scalar)) {
    Fail(where + ": unknown type '" + type + "'");
  }
  const pugi::xml_attribute comps = node.attribute("NumberOfComponents");
  // A missing attribute means one component. One that is present but unreadable is an error and
  // not 1, since a wrong count would cut the tuples in the wrong places.
  if (comps) {
    uint64_t c = 0;
    if (!UnsignedAttribute(comps, c) || c < 1 || c > 1024)
      Fail(where + ": NumberOfComponents '" + std::string(comps.value()) + "' is not 1 to 1024");
    a.components = static_cast<int>(c);
  }
  // Gets one entry per component, empty where there is no label, so it can be indexed by component
  // without a test. MergePieces relies on the list never being empty.
  for (int c = 0; c < a.components; ++c) {
    const pugi::xml_attribute n = node.attribute(("ComponentName" + std::to_string(c)).c_str());
    a.componentNames.push_back(n ? n.value() : "");
  }
  const std::string format = node.attribute("format").value();
  const size_t size = ScalarSize(a.scalar);
  if (format == "ascii") {
    const char* p = node.child_value();
    const char* end = p + std::strlen(p);
    // Values are parsed where they stand in the XML text by from_chars, which ignores the locale,
    // so the decimal point is always a point. Each turn skips blanks, reads one value and moves p
    // past it.
    while (p < end) {
      while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
      if (p == end) break;
      double v = 0;
      auto r = std::from_chars(p, end, v);
      if (r.ec == std::errc::result_out_of_range) {
        // Subnormal or huge values: strtod gives the nearest double or infinity.
        v = std::strtod(std::string(p, r.ptr).c_str(), nullptr);
      } else if (r.ec != std::errc()) {
        std::string text = std::string_view(p, static_cast<size_t>(end - p)).substr(0, 20).data();
        text = text.substr(0, std::min<size_t>(text.find_first_of(" \t\r\n"), 20));
        // NaN and infinities as other programs spell them.
        if (EqualNoCase(text, "nan") || EqualNoCase(text, "-nan")) {
          v = std::nan("");
          r.ptr = p + text.size();
        } else if (EqualNoCase(text, "inf") || EqualNoCase(text, "infinity")) {
          v = HUGE_VAL, r.ptr = p + text.size();
        } else if (EqualNoCase(text, "-inf") || EqualNoCase(text, "-infinity")) {
          v = -HUGE_VAL, r.ptr = p + text.size();
        } else {
          Fail(where + ": value " + std::to_string(a.values.size() + 1) + " '" + text +
               "' is not a number");
        }
      }
      a.values.push_back(v);
      p = r.ptr;
    }
    // Text values hold what the array's type can: a Float32 array's values are floats.
    if (a.scalar == Scalar::Float32)
      for (double& v : a.values) v = RoundToType(FieldDataType_Float, v);
    // Text was read as doubles, so whole numbers are checked here and moved over to `ints`; the
    // negated range test refuses NaN as well.
    if (integers) {
      a.ints.resize(a.values.size());
      for (size_t i = 0; i < a.values.size(); ++i) {
        const double v = a.values[i];
        if (!(v >= -9.2e18 && v <= 9.2e18) || v != std::floor(v))
          Fail(where + ": value " + std::to_string(i + 1) + " is not a whole number");
        a.ints[i] = static_cast<int64_t>(v);
      }
      a.values.clear();
    }
  } else if (format == "binary" || format == "appended") {
    Bytes bytes;
    if (format == "binary") {
      // The text without its blanks (copied only when it has any inside).
      auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
      std::string_view view = node.child_value();
      while (!view.empty() && blank(view.front())) view.remove_prefix(1);
      while (!view.empty() && blank(view.back())) view.remove_suffix(1);
      std::string text;
      // `view` points into the XML document and is replaced by a copy only when blanks stand
      // inside the text. `text` is declared outside the branch because ByteSource reads from it
      // until the array is done.
      if (std::any_of(view.begin(), view.end(), blank)) {
        text.reserve(view.size());
        for (char c : view)
          if (!blank(c)) text += c;
        view = text;
      }
      ByteSource src(reinterpret_cast<const uint8_t*>(view.data()), view.size(), true, where);
      bytes = BinaryBytes(src, f, where);
    } else {
      if (!f.appended) Fail(where + ": format=\"appended\" but the file has no AppendedData");
      const pugi::xml_attribute off = node.attribute("offset");
      uint64_t offset = 0;
      if (!UnsignedAttribute(off, offset))
        Fail(where + ": the offset attribute is missing or not a number");
      if (offset >= f.appendedSize)
        Fail(where + ": offset " + std::to_string(offset) + " is beyond the " +
             std::to_string(f.appendedSize) + " bytes of appended data");
      // The offset tells only where the array starts, so the source runs to the end of the
      // appended data and the header's byte count limits what is taken. For base64 the offset
      // counts characters, not decoded bytes.
      ByteSource src(f.appended + offset, f.appendedSize - offset, f.appendedBase64,
                     where + " (offset " + std::to_string(offset) + ")");
      bytes = BinaryBytes(src, f, where);
    }
    // A count that is no multiple of the element size, such as 10 bytes of Float32, would lose its
    // rest in the division below.
    if (bytes.size % size != 0)
      Fail(where + ": " + std::to_string(bytes.size) + " bytes are not whole " + type + " values");
    if (integers)
      ToInts(a.scalar, bytes.data, bytes.size / size, f.swap, a.ints, where);
    else
      ToDoubles(a.scalar, bytes.data, bytes.size / size, f.swap, a.values);
  } else {
    Fail(where + ": unknown format '" + format + "'");
  }
  if (a.Count() % static_cast<size_t>(a.components) != 0)
    Fail(where + ": " + std::to_string(a.Count()) + " values are not whole tuples of " +
         std::to_string(a.components));
  // Callers pass -1 where the length is free, as for field data, connectivity and faces. Where it
  // is known, this test lets later code index the array by point or cell number.
  if (tuples >= 0 && a.Count() != static_cast<size_t>(tuples) * a.components)
    Fail(where + ": holds " + std::to_string(a.Count() / a.components) + " tuples, expected " +
         std::to_string(tuples));
  return a;
}

// ---- One .vtu as parsed -------------------------------------------------------------------

struct Piece {
  int64_t numPoints = 0, numCells = 0;
  Array points;
  // Offsets are ends: cell c uses connectivity[offsets[c - 1]] to connectivity[offsets[c] - 1],
  // and cell 0 starts at 0. faceOffsets cuts `faces` in the same way.
  std::vector<int64_t> connectivity, offsets, faces, faceOffsets;
  std::vector<uint8_t> types;
  std::vector<Array> pointData, cellData, fieldData;
  std::string globalIds;  // the point array the PointData element names as global ids
};

int64_t CountAttribute(const pugi::xml_node& node, const char* name, const std::string& where) {
  // Counts are kept signed, so a value above INT64_MAX is refused like a missing one. A missing
  // attribute does not count as 0.
  const pugi::xml_attribute a = node.attribute(name);
  uint64_t v = 0;
  if (!UnsignedAttribute(a, v) || v > uint64_t{INT64_MAX})
    Fail(where + ": attribute " + name + " is missing or not a count");
  return static_cast<int64_t>(v);
}

// Takes the array by value so that its integers can be moved out; with a temporary as the argument
// nothing is copied.
std::vector<int64_t> Indices(Array a) {
  return std::move(a.ints);
}

// The faces of each cell as one stream (faces, then per face its point count and points) from
// the face table (face_connectivity, face_offsets) and the cells' faces (polyhedron_to_faces,
// polyhedron_offsets), every offset the end of its entry.
void FacesFromTables(const std::vector<int64_t>& faceNodes, const std::vector<int64_t>& faceEnds,
                     const std::vector<int64_t>& cellFaces, const std::vector<int64_t>& cellEnds,
                     Piece& p, const std::string& where) {
  // All end offsets are checked before the cells are read, because the cells then name the faces
  // in any order and index with them directly.
  int64_t prev = 0;
  for (size_t f = 0; f < faceEnds.size(); ++f) {
    if (faceEnds[f] < prev || faceEnds[f] > static_cast<int64_t>(faceNodes.size()))
      Fail(where + " face_offsets: offset " + std::to_string(faceEnds[f]) + " of face " +
           std::to_string(f + 1) + " is outside face_connectivity or decreasing");
    prev = faceEnds[f];
  }
  prev = 0;
  for (size_t c = 0; c < cellEnds.size(); ++c) {
    if (cellEnds[c] < prev || cellEnds[c] > static_cast<int64_t>(cellFaces.size()))
      Fail(where + " polyhedron_offsets: offset " + std::to_string(cellEnds[c]) + " of cell " +
           std::to_string(c + 1) + " is outside polyhedron_to_faces or decreasing");
    // The cell's entry starts with its number of faces. A cell of six four-cornered faces adds 1 +
    // 6 * 5 = 31 entries.
    p.faces.push_back(cellEnds[c] - prev);
    for (int64_t k = prev; k < cellEnds[c]; ++k) {
      const int64_t face = cellFaces[static_cast<size_t>(k)];
      if (face < 0 || face >= static_cast<int64_t>(faceEnds.size()))
        Fail(where + " polyhedron_to_faces: entry " + std::to_string(k + 1) + " names face " +
             std::to_string(face) + " of " + std::to_string(faceEnds.size()));
      // With the face ends 4, 8 and 11, face 2 starts at 8 and has 3 points. A face named by two
      // cells is written out twice here; FaceTable later makes it one again.
      const int64_t begin = face ? faceEnds[static_cast<size_t>(face - 1)] : 0;
      p.faces.push_back(faceEnds[static_cast<size_t>(face)] - begin);
      p.faces.insert(p.faces.end(), faceNodes.begin() + begin,
                     faceNodes.begin() + faceEnds[static_cast<size_t>(face)]);
    }
    p.faceOffsets.push_back(static_cast<int64_t>(p.faces.size()));
    prev = cellEnds[c];
  }
}

Piece ParsePiece(const char* data, size_t size, const std::string& name) {
  // `data` is needed only during the call: ReadArray copies the values it returns, so the Piece
  // holds nothing of the file and the caller may close the mapping afterwards.
  FileContext f;
  f.name = name;
  // Appended raw data is not XML: the XML part ends at the '_' marker of <AppendedData>.
  const std::string_view all(data, size);
  std::string xml;
  const size_t tag = all.find("<AppendedData");
  if (tag != std::string_view::npos) {
    // The marker is looked for after the '>' of the start tag, because an attribute before it
    // could hold a '_' too.
    const size_t close = all.find('>', tag);
    if (close == std::string_view::npos)
      Fail(name + ": AppendedData: the element's start tag does not end");
    const size_t mark = all.find('_', close);
    if (mark == std::string_view::npos)
      Fail(name + ": AppendedData: no '_' marks the start of the data");
    // Only blanks may stand before the marker. Anything else means that the '_' found may be a
    // byte further on and not the start of the data.
    for (size_t i = close + 1; i < mark; ++i)
      if (!std::isspace(static_cast<unsigned char>(all[i])))
        Fail(name + ": AppendedData: unexpected text before the '_' marker at byte offset " +
             std::to_string(i));
    // Both end tags are put back so that the shortened text is whole XML; the encoding attribute
    // of <AppendedData> can then be read from it as usual.
    xml = std::string(all.substr(0, close + 1)) + "</AppendedData></VTKFile>";
    f.appended = reinterpret_cast<const uint8_t*>(data) + mark + 1;
    // Runs to the end of the file, closing tags included. Raw data may contain any byte, so no end
    // tag is searched for; for base64 the size is shortened below.
    f.appendedSize = size - mark - 1;
  } else {
    xml.assign(data, size);
  }
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  if (!parsed)
    Fail(name + ": not readable XML at byte offset " + std::to_string(parsed.offset) + ": " +
         parsed.description());
  const pugi::xml_node root = doc.child("VTKFile");
  if (!root) Fail(name + ": no VTKFile element");
  const std::string type = root.attribute("type").value();
  if (type != "UnstructuredGrid")
    Fail(name + ": VTKFile: type '" + type + "' is not UnstructuredGrid");
  const std::string order = root.attribute("byte_order").value();
  if (!order.empty() && order != "LittleEndian" && order != "BigEndian")
    Fail(name + ": VTKFile: byte_order '" + order + "' is neither LittleEndian nor BigEndian");
  const uint16_t probe = 1;
  const bool littleHost = *reinterpret_cast<const uint8_t*>(&probe) == 1;
  // A big-endian file on a little-endian host gives true == true and is swapped; a little-endian
  // one gives false == true and is not. A file without byte_order counts as little-endian.
  f.swap = (order == "BigEndian") == littleHost;
  // The word size must be set before the first array is read, since every length in the binary
  // data is counted in these words. Without the attribute the words have 32 bits.
  const std::string header = root.attribute("header_type").value();
  if (header == "UInt64")
    f.headerWord = 8;
  else if (header.empty() || header == "UInt32")
    f.headerWord = 4;
  else
    Fail(name + ": VTKFile: header_type '" + header + "' is neither UInt32 nor UInt64");
  const std::string compressor = root.attribute("compressor").value();
  if (compressor == "vtkZLibDataCompressor")
    f.compressed = true;
  else if (!compressor.empty())
    Fail(name + ": VTKFile: compressor '" + compressor + "' is not supported (only zlib)");
  if (f.appended) {
    const std::string encoding = root.child("AppendedData").attribute("encoding").value();
    if (encoding == "base64") {
      f.appendedBase64 = true;
      // The text runs to the closing tag.
      const std::string_view rest(reinterpret_cast<const char*>(f.appended), f.appendedSize);
      // '<' is no base64 character, so the first one starts the closing tag. Blanks before it are
      // cut off at the end only, so the arrays' offsets still count from the marker.
      const size_t end = rest.find('<');
      f.appendedSize = end == std::string_view::npos ? rest.size() : end;
      while (f.appendedSize > 0 &&
             std::isspace(static_cast<unsigned char>(rest[f.appendedSize - 1])))
        --f.appendedSize;
    } else if (encoding != "raw") {
      Fail(name + ": AppendedData: encoding '" + encoding + "' is neither raw nor base64");
    }
  }

  const pugi::xml_node grid = root.child("UnstructuredGrid");
  if (!grid) Fail(name + ": no UnstructuredGrid element");
  Piece p;
  // Field data belongs to the grid and not to points or cells, so its length is not known
  // beforehand: -1.
  for (pugi::xml_node a = grid.child("FieldData").child("DataArray"); a;
       a = a.next_sibling("DataArray"))
    p.fieldData.push_back(ReadArray(a, f, "FieldData", -1));
  // String arrays (VTK writes them as <Array>): the data set's auxiliary data among them.
  for (pugi::xml_node a = grid.child("FieldData").child("Array"); a; a = a.next_sibling("Array"))
    if (std::string(a.attribute("type").value()) == "String")
      p.fieldData.push_back(ReadArray(a, f, "FieldData", -1));
  const pugi::xml_node piece = grid.child("Piece");
  if (!piece) Fail(name + ": UnstructuredGrid: no Piece element");
  // Taking the first of several pieces would drop the cells of the others without a word, so the
  // file is refused.
  if (piece.next_sibling("Piece"))
    Fail(name + ": UnstructuredGrid: more than one Piece (write the pieces as a collection)");
  p.numPoints = CountAttribute(piece, "NumberOfPoints", name + ": Piece");
  p.numCells = CountAttribute(piece, "NumberOfCells", name + ": Piece");

  const pugi::xml_node pointsArray = piece.child("Points").child("DataArray");
  if (!pointsArray) Fail(name + ": Piece: no Points DataArray");
  // The tuple count is checked in the call and the three components just after, so points.values
  // holds 3 * numPoints entries wherever it is indexed later.
  p.points = ReadArray(pointsArray, f, "Points", p.numPoints);
  if (p.points.components != 3)
    Fail(name + ": Points DataArray: " + std::to_string(p.points.components) +
         " components, expected 3");

  const pugi::xml_node cells = piece.child("Cells");
  if (!cells && p.numCells > 0) Fail(name + ": Piece: no Cells element");
  // The cell arrays are found by name, whatever their order. Where a name comes twice, the later
  // one is used.
  pugi::xml_node conn, offs, types, faces, faceOffs, faceConn, faceEnds, polyFaces, polyEnds;
  for (pugi::xml_node a = cells.child("DataArray"); a; a = a.next_sibling("DataArray")) {
    const std::string n = a.attribute("Name").value();
    if (n == "connectivity") conn = a;
    if (n == "offsets") offs = a;
    if (n == "types") types = a;
    if (n == "faces") faces = a;
    if (n == "faceoffsets") faceOffs = a;
    if (n == "face_connectivity") faceConn = a;
    if (n == "face_offsets") faceEnds = a;
    if (n == "polyhedron_to_faces") polyFaces = a;
    if (n == "polyhedron_offsets") polyEnds = a;
  }
  // A piece without cells needs no cell arrays; its offsets and types stay empty.
  if (p.numCells > 0) {
    for (auto [node, label] :
         {std::pair{conn, "connectivity"}, std::pair{offs, "offsets"}, std::pair{types, "types"}})
      if (!node) Fail(name + ": Cells: no DataArray named '" + label + "'");
    p.connectivity = Indices(ReadArray(conn, f, "Cells", -1, true));
    p.offsets = Indices(ReadArray(offs, f, "Cells", p.numCells, true));
    const std::vector<int64_t> t = Indices(ReadArray(types, f, "Cells", p.numCells, true));
    // Types are read as wide integers and tested before they are narrowed, since 261 would
    // otherwise turn into 5, a triangle.
    for (int64_t v : t) {
      if (v < 0 || v > 255)
        Fail(name + ": Cells types: cell type " + std::to_string(v) + " is unknown");
      p.types.push_back(static_cast<uint8_t>(v));
    }
    // The length of the face stream is not known beforehand, while faceoffsets must have one entry
    // per cell.
    if (faces) p.faces = Indices(ReadArray(faces, f, "Cells", -1, true));
    if (faceOffs) p.faceOffsets = Indices(ReadArray(faceOffs, f, "Cells", p.numCells, true));
    // Polyhedra as newer writers give them: a table of faces and the faces of each cell.
    if (!faces && faceConn && faceEnds && polyFaces && polyEnds)
      FacesFromTables(Indices(ReadArray(faceConn, f, "Cells", -1, true)),
                      Indices(ReadArray(faceEnds, f, "Cells", -1, true)),
                      Indices(ReadArray(polyFaces, f, "Cells", -1, true)),
                      Indices(ReadArray(polyEnds, f, "Cells", p.numCells, true)), p,
                      name + ": Cells");
  }
  // Empty when the attribute is missing, which makes GlobalIdArray fall back on the usual names.
  p.globalIds = piece.child("PointData").attribute("GlobalIds").value();
  for (pugi::xml_node a = piece.child("PointData").child("DataArray"); a;
       a = a.next_sibling("DataArray"))
    p.pointData.push_back(ReadArray(a, f, "PointData", p.numPoints));
  for (pugi::xml_node a = piece.child("CellData").child("DataArray"); a;
       a = a.next_sibling("DataArray"))
    p.cellData.push_back(ReadArray(a, f, "CellData", p.numCells));
  return p;
}

// ---- From a piece to a zone ---------------------------------------------------------------

const char* CellName(uint8_t t) {
  // Null for a type without a name here. Every type that ZoneTypeOfCell accepts has one, so
  // messages written after that check use the result directly.
  switch (t) {
    case kVtkVertex:
      return "vertex";
    case kVtkLine:
      return "line";
    case kVtkTriangle:
      return "triangle";
    case kVtkPolygon:
      return "polygon";
    case kVtkPixel:
      return "pixel";
    case kVtkQuad:
      return "quad";
    case kVtkTetra:
      return "tetrahedron";
    case kVtkVoxel:
      return "voxel";
    case kVtkHexahedron:
      return "hexahedron";
    case kVtkWedge:
      return "wedge";
    case kVtkPyramid:
      return "pyramid";
    case kVtkPolyhedron:
      return "polyhedron";
    default:
      return nullptr;
  }
}

// Zone type of one cell type; corners it needs (0: any number).
ZoneType_e ZoneTypeOfCell(uint8_t t, int64_t& corners) {
  // Pixels and voxels share the zone types of quads and hexahedra and differ only in corner order,
  // which CellCorners changes. Wedges and pyramids have 6 and 5 corners in the file, though they
  // end up in a brick zone. A vertex falls to the default and is refused.
  corners = 0;
  switch (t) {
    case kVtkLine:
      corners = 2;
      return ZoneType_FELineSeg;
    case kVtkTriangle:
      corners = 3;
      return ZoneType_FETriangle;
    case kVtkPixel:
    case kVtkQuad:
      corners = 4;
      return ZoneType_FEQuad;
    case kVtkTetra:
      corners = 4;
      return ZoneType_FETetra;
    case kVtkVoxel:
    case kVtkHexahedron:
      corners = 8;
      return ZoneType_FEBrick;
    case kVtkWedge:
      corners = 6;
      return ZoneType_FEBrick;
    case kVtkPyramid:
      corners = 5;
      return ZoneType_FEBrick;
    case kVtkPolygon:
      return ZoneType_FEPolygon;
    case kVtkPolyhedron:
      return ZoneType_FEPolyhedron;
    default:
      return ZoneType_Invalid;
  }
}

// Separates a mix such as triangles and hexahedra, which needs separate files, from a mix within
// one dimension. The default covers tetrahedra, bricks and polyhedra.
int Dimension(ZoneType_e t) {
  switch (t) {
    case ZoneType_FELineSeg:
      return 1;
    case ZoneType_FETriangle:
    case ZoneType_FEQuad:
    case ZoneType_FEPolygon:
      return 2;
    default:
      return 3;
  }
}

// Corners of a cell in the zone type's order (repeated corners for the degenerate forms).
void CellCorners(uint8_t t, const int64_t* c, ZoneType_e zone, std::vector<int64_t>& out) {
  switch (t) {
    case kVtkPixel:
      // Pixels number their corners row by row, quads round the edge, so the last two change
      // places.
      out.insert(out.end(), {c[0], c[1], c[3], c[2]});
      return;
    case kVtkVoxel:
      // The same exchange in the lower and in the upper layer.
      out.insert(out.end(), {c[0], c[1], c[3], c[2], c[4], c[5], c[7], c[6]});
      return;
    case kVtkWedge:
      // Corners 2 and 5 are repeated, which shrinks one side face of the brick to an edge.
      out.insert(out.end(), {c[0], c[1], c[2], c[2], c[3], c[4], c[5], c[5]});
      return;
    case kVtkPyramid:
      // The four upper corners of the brick fall together in the apex.
      out.insert(out.end(), {c[0], c[1], c[2], c[3], c[4], c[4], c[4], c[4]});
      return;
    case kVtkTetra:
      // A tetrahedron is filled up only when bricks share its zone: corners 5, 6, 7, 8 become 5,
      // 6, 7, 7, 8, 8, 8, 8. In a zone of tetrahedra the four stay as they are.
      if (zone == ZoneType_FEBrick)
        out.insert(out.end(), {c[0], c[1], c[2], c[2], c[3], c[3], c[3], c[3]});
      else
        out.insert(out.end(), c, c + 4);
      return;
    case kVtkTriangle:
      if (zone == ZoneType_FEQuad)
        out.insert(out.end(), {c[0], c[1], c[2], c[2]});
      else
        out.insert(out.end(), c, c + 3);
      return;
    case kVtkLine:
      out.insert(out.end(), c, c + 2);
      return;
    case kVtkHexahedron:
      out.insert(out.end(), c, c + 8);
      return;
    // Quads are the only type that gets here: ZoneFromPiece has refused unknown types, and it
    // takes polygons and polyhedra another way.
    default:  // quadrilateral
      out.insert(out.end(), c, c + 4);
      return;
  }
}

// Faces of a face-based zone, each kept once: its nodes as first seen and its two cells.
struct FaceTable {
  // The key is the face's node numbers in sorted order, so that two cells that list the face in
  // opposite directions meet in one entry. The value is the number of the face.
  std::map<std::vector<int64_t>, int64_t> index;
  // Not owned: the Connectivity must outlive the table, and its faceNodeOffsets must already hold
  // the leading 0.
  Connectivity* c;

  void Add(const int64_t* nodes, size_t n, int64_t cell, const std::string& where) {
    std::vector<int64_t> key(nodes, nodes + n);
    std::sort(key.begin(), key.end());
    // Finds or inserts in one step; a new face takes the number of faces so far, read before
    // leftElems grows. Edge (3, 7) of cell 0 makes face 0, and edge (7, 3) of cell 1 then finds
    // it.
    auto [it, fresh] = index.emplace(std::move(key), static_cast<int64_t>(c->leftElems.size()));
    if (fresh) {
      c->faceNodes.insert(c->faceNodes.end(), nodes, nodes + n);
      c->faceNodeOffsets.push_back(static_cast<int64_t>(c->faceNodes.size()));
      c->leftElems.push_back(cell);
      // -1 means that no cell is on that side, which is how a face on the boundary stays.
      c->rightElems.push_back(-1);
      return;
    }
    int64_t& right = c->rightElems[static_cast<size_t>(it->second)];
    // A third cell on a face is an error, and so is one cell that lists the same face twice.
    if (right != -1 || c->leftElems[static_cast<size_t>(it->second)] == cell)
      Fail(where + ": a face of cell " + std::to_string(cell + 1) +
           " is already shared by two cells");
    right = cell;
  }
};

Zone ZoneFromPiece(Piece& p, const std::string& name) {
  Zone z;
  // iMax counts points and jMax cells; kMax is set further down to the number of faces or of
  // corners per element.
  z.iMax = p.numPoints;
  z.jMax = p.numCells;
  const std::string where = name + ": Cells";
  // Connectivity ranges per cell.
  if (!p.offsets.empty() || p.numCells > 0) {
    // Checked for all cells first, because the code after this takes a cell's start from the
    // offset before it and indexes the connectivity without further tests.
    int64_t prev = 0;
    for (int64_t c = 0; c < p.numCells; ++c) {
      const int64_t o = p.offsets[static_cast<size_t>(c)];
      if (o < prev || o > static_cast<int64_t>(p.connectivity.size()))
        Fail(where + " offsets: offset " + std::to_string(o) + " of cell " + std::to_string(c + 1) +
             " is outside the " + std::to_string(p.connectivity.size()) +
             " connectivity entries or decreasing");
      prev = o;
    }
  }
  // Covers every entry, also those no cell uses, so the corners copied below are known to name
  // points of the piece. Messages count entries and cells from 1.
  for (size_t i = 0; i < p.connectivity.size(); ++i)
    if (p.connectivity[i] < 0 || p.connectivity[i] >= p.numPoints)
      Fail(where + " connectivity: entry " + std::to_string(i + 1) + " names point " +
           std::to_string(p.connectivity[i]) + ", beyond the " + std::to_string(p.numPoints) +
           " points");

  // One zone type for the piece.
  ZoneType_e type = ZoneType_Invalid;
  // The zone type is widened as the cells come: a tetrahedron and then a hexahedron make a brick
  // zone, a triangle and then a quad a quad zone. Polygons and polyhedra mix with nothing else.
  for (int64_t c = 0; c < p.numCells; ++c) {
    const uint8_t t = p.types[static_cast<size_t>(c)];
    int64_t corners = 0;
    const ZoneType_e zt = ZoneTypeOfCell(t, corners);
    if (zt == ZoneType_Invalid) {
      const char* n = CellName(t);
      Fail(where + " types: cell " + std::to_string(c + 1) + " has cell type " + std::to_string(t) +
           (n ? std::string(" (") + n + "), which no zone type holds" : ", which is unknown"));
    }
    const int64_t begin = c ? p.offsets[static_cast<size_t>(c - 1)] : 0;
    const int64_t count = p.offsets[static_cast<size_t>(c)] - begin;
    // The exact count also protects CellCorners, which reads the corners of its cell type without
    // looking at the offsets.
    if ((corners > 0 && count != corners) || (zt == ZoneType_FEPolygon && count < 3) ||
        (zt == ZoneType_FEPolyhedron && count < 4))
      Fail(where + ": cell " + std::to_string(c + 1) + " (" + CellName(t) + ") has " +
           std::to_string(count) + " points");
    if (type == ZoneType_Invalid || type == zt) {
      type = zt;
    } else if (Dimension(type) != Dimension(zt)) {
      Fail(where + " types: cells of different dimensions in one piece (cell 1 is a " +
           CellName(p.types[0]) + ", cell " + std::to_string(c + 1) + " a " + CellName(t) +
           "); write each kind of cell as a file of its own");
    } else if ((type == ZoneType_FETetra && zt == ZoneType_FEBrick) ||
               (type == ZoneType_FEBrick && zt == ZoneType_FETetra)) {
      type = ZoneType_FEBrick;
    } else if ((type == ZoneType_FETriangle && zt == ZoneType_FEQuad) ||
               (type == ZoneType_FEQuad && zt == ZoneType_FETriangle)) {
      type = ZoneType_FEQuad;
    } else {
      Fail(where + " types: cell " + std::to_string(c + 1) + " is a " + CellName(t) +
           ", which cannot share a zone with the cells before it");
    }
  }
  if (type == ZoneType_Invalid) type = ZoneType_FEBrick;  // no cells: points only
  z.type = type;
  auto conn = std::make_shared<Connectivity>();
  if (type == ZoneType_FEPolyhedron) {
    if (p.faceOffsets.size() != static_cast<size_t>(p.numCells))
      Fail(where + ": polyhedra need the 'faces' and 'faceoffsets' arrays");
    // faceNodeOffsets has one entry more than there are faces, starting with 0, so face f has the
    // nodes from entry f up to entry f + 1.
    conn->faceNodeOffsets.push_back(0);
    FaceTable table{{}, conn.get()};
    int64_t begin = 0;
    for (int64_t c = 0; c < p.numCells; ++c) {
      const int64_t end = p.faceOffsets[static_cast<size_t>(c)];
      if (end < begin || end > static_cast<int64_t>(p.faces.size()))
        Fail(where + " faceoffsets: offset " + std::to_string(end) + " of cell " +
             std::to_string(c + 1) + " is outside the faces array");
      int64_t at = begin;
      // `at` is compared with `end` before each count is read, so an entry that stops early gives
      // 0 or -1 and is refused, and the numbers of the next cell are not taken for its own.
      const int64_t nf = at < end ? p.faces[static_cast<size_t>(at++)] : 0;
      if (nf < 4) Fail(where + " faces: cell " + std::to_string(c + 1) + " has fewer than 4 faces");
      for (int64_t k = 0; k < nf; ++k) {
        const int64_t nn = at < end ? p.faces[static_cast<size_t>(at++)] : -1;
        // end - at is what the cell has left, so a face cannot reach into the entry of the next
        // cell.
        if (nn < 3 || nn > end - at)
          Fail(where + " faces: face " + std::to_string(k + 1) + " of cell " +
               std::to_string(c + 1) + " runs past the cell's entries");
        for (int64_t i = 0; i < nn; ++i) {
          const int64_t n = p.faces[static_cast<size_t>(at + i)];
          if (n < 0 || n >= p.numPoints)
            Fail(where + " faces: face " + std::to_string(k + 1) + " of cell " +
                 std::to_string(c + 1) + " names point " + std::to_string(n) + ", beyond the " +
                 std::to_string(p.numPoints) + " points");
        }
        table.Add(p.faces.data() + at, static_cast<size_t>(nn), c, where);
        at += nn;
      }
      begin = end;
    }
    // Known only now, since a face between two cells was added by both and counted once.
    z.kMax = static_cast<int64_t>(conn->leftElems.size());
  } else if (type == ZoneType_FEPolygon) {
    conn->faceNodeOffsets.push_back(0);
    FaceTable table{{}, conn.get()};
    for (int64_t c = 0; c < p.numCells; ++c) {
      const int64_t begin = c ? p.offsets[static_cast<size_t>(c - 1)] : 0;
      const int64_t end = p.offsets[static_cast<size_t>(c)];
      for (int64_t i = begin; i < end; ++i) {
        // The last corner joins the first: corners 5, 8, 9 give the edges 5-8, 8-9 and 9-5.
        const int64_t edge[2] = {p.connectivity[static_cast<size_t>(i)],
                                 p.connectivity[static_cast<size_t>(i + 1 < end ? i + 1 : begin)]};
        table.Add(edge, 2, c, where);
      }
    }
    z.kMax = static_cast<int64_t>(conn->leftElems.size());
  } else {
    conn->nodesPerElem = CornersPerElem(type);
    // One cell type in the zone's own corner order: the connectivity as it is.
    bool asIs = type != ZoneType_FEBrick || p.types.empty() || p.types[0] == kVtkHexahedron;
    const uint8_t first = p.types.empty() ? 0 : p.types[0];
    for (size_t c = 0; asIs && c < p.types.size(); ++c) asIs = p.types[c] == first;
    // Pixels pass the test for one type but have another corner order. Entries after the end of
    // the last cell would make the element array too long, hence the size test.
    asIs = asIs && first != kVtkPixel &&
           static_cast<int64_t>(p.connectivity.size()) == p.numCells * conn->nodesPerElem;
    // The move empties p.connectivity, so nothing may read the piece's connectivity after this.
    if (asIs) conn->nodes = std::move(p.connectivity);
    if (!asIs) conn->nodes.reserve(static_cast<size_t>(p.numCells * conn->nodesPerElem));
    for (int64_t c = 0; !asIs && c < p.numCells; ++c) {
      const int64_t begin = c ? p.offsets[static_cast<size_t>(c - 1)] : 0;
      CellCorners(p.types[static_cast<size_t>(c)], p.connectivity.data() + begin, type,
                  conn->nodes);
    }
    z.kMax = conn->nodesPerElem;
  }
  z.conn = conn;
  return z;
}

// ---- Variables of a piece -------------------------------------------------------------------

struct PieceVar {
  // A variable before the zones agree on a common list; Assemble finds its place by number or by
  // name.
  std::string name;
  std::shared_ptr<FieldStore> store;
};

const Array* FindField(const Piece& p, const char* name) {
  // Returns the first array of that name. The pointer is good as long as p.fieldData is not
  // changed.
  for (const Array& a : p.fieldData)
    if (a.name == name) return &a;
  return nullptr;
}

// Component c of the array as a field; a one-component array hands its values over.
std::shared_ptr<FieldStore> Component(Array& a, int c, ValueLocation_e loc) {
  auto s = std::make_shared<FieldStore>();
  s->type = FieldTypeOf(a.scalar);
  s->location = loc;
  // Moving empties the array, so whatever looks at its values, such as the ranges in the notes of
  // ChooseRoles, has to run before this.
  if (a.components == 1) {
    s->values = std::move(a.values);
    return s;
  }
  // Component 3 of tuple 2 in an array of six components is entry 2 * 6 + 3 = 15.
  const size_t n = a.values.size() / static_cast<size_t>(a.components);
  s->values.resize(n);
  for (size_t i = 0; i < n; ++i) s->values[i] = a.values[i * a.components + c];
  return s;
}

// All names must be found as one-component arrays in the list given: three stresses at the points
// and three in the cells do not make a set.
bool HasScalars(const std::vector<Array>& arrays, const std::vector<const char*>& names) {
  for (const char* n : names) {
    bool found = false;
    for (const Array& a : arrays) found |= a.components == 1 && EqualNoCase(a.name, n);
    if (!found) return false;
  }
  return true;
}

bool ContainsNoCase(const std::string& s, const char* part) {
  // Only `s` is lowered, so `part` must be given in lower case.
  std::string lower = s;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(part) != std::string::npos;
}

const std::vector<const char*> kStressNames = {"XX Stress", "YY Stress", "ZZ Stress",
                                               "XY Stress", "YZ Stress", "ZX Stress"};
const std::vector<const char*> kDisplacementNames = {"X Displacement", "Y Displacement",
                                                     "Z Displacement"};
constexpr const char* kPorePressureName = "Pore Pressure";

// What the arrays of a piece are read as: the stress tensor (with the position of each of the
// system's components), the displacement (a vector or three scalars) and the pore pressure.
struct Roles {
  // The pointers refer to arrays inside the piece, and SectionVars compares them by address.
  // pointData and cellData must therefore not grow or move between ChooseRoles and SectionVars.
  const Array* stress = nullptr;
  tensor_components::ComponentSource stressSource{};
  const Array* displacement = nullptr;
  // Three one-component arrays in the order X, Y, Z; either these or `displacement` may be set,
  // not both.
  const Array* displacementScalars[3] = {nullptr, nullptr, nullptr};
  const Array* porePressure = nullptr;
};

const char* SectionName(const Piece& p, const Array* a) {
  // Compared by address, since both sections may hold an array of the same name.
  for (const Array& b : p.pointData)
    if (&b == a) return "point data";
  return "cell data";
}

// "NAME (6 components, cell data, -3e+07 to 1e+05)" for a list of candidates.
std::string Described(const Piece& p, const Array* a) {
  // NaN and infinities are left out. An array without a finite value leaves lo above hi and is
  // described without a range.
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  for (double v : a->values)
    if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  char range[80];
  if (lo <= hi)
    std::snprintf(range, sizeof range, ", %.6g to %.6g", lo, hi);
  else
    range[0] = '\0';
  return "'" + a->name + "' (" + std::to_string(a->components) + " component" +
         (a->components == 1 ? "" : "s") + ", " + SectionName(p, a) + range + ")";
}

std::string CandidateList(const Piece& p, const std::vector<const Array*>& list) {
  std::string s;
  for (size_t i = 0; i < list.size(); ++i) s += (i ? ", " : "") + Described(p, list[i]);
  return s;
}

// Arrays of the point and cell data that pass `test`, in file order.
template <class Test>
std::vector<const Array*> ArraysWhere(const Piece& p, Test test) {
  std::vector<const Array*> out;
  // Point data come first, so NamedArray takes a point array before a cell array of the same name.
  for (const auto* section : {&p.pointData, &p.cellData})
    for (const Array& a : *section)
      if (!a.text && test(a)) out.push_back(&a);
  return out;
}

const Array* NamedArray(const Piece& p, const std::string& name, const std::string& file,
                        const char* option) {
  // A name from the options must match exactly, letter case included, unlike the names in the
  // automatic choice.
  const std::vector<const Array*> found =
      ArraysWhere(p, [&](const Array& a) { return a.name == name; });
  if (found.empty()) Fail(file + ": no point or cell array named '" + name + "' (" + option + ")");
  return found[0];
}

bool IsDisplacementName(const std::string& name) {
  // "displacement" may stand anywhere in the name, but "u" and "disp" must be the whole name: as a
  // part, "u" would also match "Flux".
  return ContainsNoCase(name, "displacement") || EqualNoCase(name, "u") ||
         EqualNoCase(name, "disp");
}

bool IsPorePressureName(const std::string& name) {
  for (const char* n : {"pressure", "pore pressure", "porepressure", "pore_pressure", "pp", "por"})
    if (EqualNoCase(name, n)) return true;
  return false;
}

// Chooses the stress tensor, the displacement and the pore pressure of a piece: the arrays the
// options name, else the one candidate of each (several stress tensors are refused, several
// displacements or pressures leave the choice to the options). Arrays of the writer's names
// (the six stress variables, the three displacements) need no choice.
Roles ChooseRoles(const Piece& p, const VtkReadOptions& options, const std::string& file,
                  std::vector<std::string>& notes) {
  Roles r;
  // With the six variables present no tensor is looked for, so a file that holds both raises no
  // question.
  const bool haveStress =
      HasScalars(p.pointData, kStressNames) || HasScalars(p.cellData, kStressNames);
  // An array named in the options is taken even when the six variables exist already.
  if (!options.stressArray.empty()) {
    r.stress = NamedArray(p, options.stressArray, file, "--stress");
    if (r.stress->components != 6 && r.stress->components != 9)
      Fail(file + ": stress array '" + r.stress->name + "' has " +
           std::to_string(r.stress->components) + " components, expected 6 or 9");
  } else if (!haveStress) {
    const std::vector<const Array*> tensors = ArraysWhere(p, [](const Array& a) {
      return (a.components == 6 || a.components == 9) &&
             tensor_components::IsStressArrayName(a.name);
    });
    if (tensors.size() > 1)
      Fail(file + ": " + std::to_string(tensors.size()) + " arrays could be the stress: " +
           CandidateList(p, tensors) + "; choose one with --stress NAME");
    if (tensors.size() == 1) {
      r.stress = tensors[0];
      notes.push_back("stress tensor " + Described(p, r.stress));
    }
  }
  if (r.stress) {
    std::string error;
    // Fills stressSource, which says for each of the six variables which component to take. When
    // the components cannot be matched, the read ends here.
    if (!tensor_components::MapTensorComponents(r.stress->components, r.stress->componentNames,
                                                r.stressSource, error))
      Fail(file + ": stress array '" + r.stress->name + "': " + error);
  }

  const bool haveDisplacement =
      HasScalars(p.pointData, kDisplacementNames) || HasScalars(p.cellData, kDisplacementNames);
  if (!options.displacementArray.empty()) {
    const std::string& names = options.displacementArray;
    const size_t comma = names.find(',');
    if (comma == std::string::npos) {
      r.displacement = NamedArray(p, names, file, "--displacement");
      if (r.displacement->components != 3)
        Fail(file + ": displacement array '" + names + "' has " +
             std::to_string(r.displacement->components) +
             " components, expected 3 (or name three scalar arrays A,B,C)");
    } else {
      size_t begin = 0;
      // In "U1,U2,U3" the parts start at 0, 3 and 6. The first two must end at a comma and the
      // third must have none after it, so "A,B" and "A,B,C,D" are both refused. Blanks count as
      // part of a name.
      for (int d = 0; d < 3; ++d) {
        const size_t end = d < 2 ? names.find(',', begin) : names.size();
        if (end == std::string::npos || (d == 2 && names.find(',', begin) != std::string::npos))
          Fail(file + ": --displacement '" + names +
               "': expected one vector array or three scalar arrays A,B,C");
        const std::string name = names.substr(begin, end - begin);
        const Array* a = NamedArray(p, name, file, "--displacement");
        if (a->components != 1)
          Fail(file + ": displacement component '" + name + "' has " +
               std::to_string(a->components) + " components, expected 1");
        r.displacementScalars[d] = a;
        begin = end + 1;
      }
    }
  } else if (!haveDisplacement) {
    const std::vector<const Array*> vectors = ArraysWhere(
        p, [](const Array& a) { return a.components == 3 && IsDisplacementName(a.name); });
    // Unlike the stress, several candidates lead only to a note; the vectors are then read under
    // their own names.
    if (vectors.size() == 1) {
      r.displacement = vectors[0];
      notes.push_back("displacement " + Described(p, r.displacement));
    } else if (vectors.size() > 1) {
      notes.push_back(std::to_string(vectors.size()) +
                      " arrays could be the displacement, none taken: " +
                      CandidateList(p, vectors) + "; choose one with --displacement NAME");
    }
  }

  const bool havePressure = !ArraysWhere(p, [](const Array& a) {
                               return EqualNoCase(a.name, kPorePressureName);
                             }).empty();
  if (!options.porePressureArray.empty()) {
    r.porePressure = NamedArray(p, options.porePressureArray, file, "--pore-pressure");
    if (r.porePressure->components != 1)
      Fail(file + ": pore-pressure array '" + r.porePressure->name + "' has " +
           std::to_string(r.porePressure->components) + " components, expected 1");
  } else if (!havePressure) {
    // An array of a result's own name (the pore pressure "Pp" the add-ons write) is that
    // result, read back as it was written.
    const std::vector<const Array*> scalars = ArraysWhere(p, [](const Array& a) {
      return a.components == 1 && IsPorePressureName(a.name) && !FindResult(a.name.c_str());
    });
    if (scalars.size() == 1) {
      r.porePressure = scalars[0];
      notes.push_back("pore pressure " + Described(p, r.porePressure));
    } else if (scalars.size() > 1) {
      notes.push_back(std::to_string(scalars.size()) +
                      " arrays could be the pore pressure, none taken: " +
                      CandidateList(p, scalars) + "; choose one with --pore-pressure NAME");
    }
  }
  return r;
}

// Variables of one section (point or cell data) in file order.
void SectionVars(std::vector<Array>& arrays, ValueLocation_e loc, const Roles& roles,
                 std::vector<PieceVar>& out) {
  // Asked for this section alone, so a tensor at the points is left out only when the six
  // variables are at the points too.
  const bool haveStress = HasScalars(arrays, kStressNames);
  const bool haveSh = HasScalars(arrays, {"SHx", "SHy", "SHz"});
  for (Array& a : arrays) {
    if (a.text) continue;
    // The chosen roles are tested before the writer's own names, so a tensor called "Stress" that
    // the options picked is split here and not skipped further down.
    if (&a == roles.stress) {
      for (int k = 0; k < 6; ++k)
        out.push_back({kStressNames[k], Component(a, roles.stressSource[k], loc)});
      continue;
    }
    // The file's own spelling where it names the variable already (lookups ignore case).
    auto spelt = [](const std::string& own, const char* wanted) {
      // An array "displacement" keeps its spelling, "X displacement"; an array "u" would give "X
      // u" and gets "X Displacement" instead.
      return EqualNoCase(own, wanted) ? own : std::string(wanted);
    };
    if (&a == roles.displacement) {
      static const char* axes[3] = {"X ", "Y ", "Z "};
      for (int d = 0; d < 3; ++d)
        out.push_back({spelt(axes[d] + a.name, kDisplacementNames[d]), Component(a, d, loc)});
      continue;
    }
    if (&a == roles.porePressure) {
      out.push_back({spelt(a.name, kPorePressureName), Component(a, 0, loc)});
      continue;
    }
    if (a.components == 1) {
      std::string name = a.name;
      // A scalar chosen as part of the displacement only changes its name; it keeps its place in
      // the order of the file.
      for (int d = 0; d < 3; ++d)
        if (&a == roles.displacementScalars[d]) name = kDisplacementNames[d];
      out.push_back({name, Component(a, 0, loc)});
      continue;
    }
    // The writer's tensor and vector beside the variables they were made of.
    if (a.name == kVtkStressTensorName && (a.components == 6 || a.components == 9) && haveStress)
      continue;
    if (a.name == kVtkShVectorName && a.components == 3 && haveSh) continue;
    static const char* axes[3] = {"X ", "Y ", "Z "};
    // Labels go before the general rules. Without them a vector "Velocity" gives "X Velocity", "Y
    // Velocity" and "Z Velocity", and an array "T" of 6 components gives "T 1" to "T 6".
    for (int c = 0; c < a.components; ++c) {
      std::string n;
      if (!a.componentNames[c].empty())
        n = a.name + " " + a.componentNames[c];
      else if (a.components <= 3)
        n = axes[c] + a.name;
      else
        n = a.name + " " + std::to_string(c + 1);
      out.push_back({n, Component(a, c, loc)});
    }
  }
}

struct ReadZone {
  // Carries one step from BuildZone to Assemble: the zone still without variables, the variables
  // beside it, and what the writer recorded. `numbers` is either empty or as long as `vars`.
  Zone zone;
  std::vector<PieceVar> vars;
  std::vector<int32_t> numbers;    // the writer's variable number of each var, when recorded
  std::vector<int32_t> shares;     // shared storage, when recorded
  std::vector<std::string> notes;  // what was chosen, for the console
  bool strandRecorded = false;
  std::string title, name;  // as recorded by the writer
  std::vector<std::pair<std::string, std::string>> auxData;
};

std::string TextOf(const Array* a) {
  // A missing array gives an empty string, which the callers take as no name recorded. Codes that
  // are not whole numbers from 1 to 255 become '?'.
  std::string s;
  if (a)
    for (double v : a->values)
      s += v >= 1 && v <= 255 && v == std::floor(v)
               ? static_cast<char>(static_cast<unsigned char>(v))
               : '?';
  return s;
}

ReadZone BuildZone(Piece&& p, const std::string& file, const VtkReadOptions& options) {
  ReadZone r;
  // The cells are checked and converted even when the grid turns out to be ordered, so bad
  // connectivity fails in either case.
  r.zone = ZoneFromPiece(p, file);
  // An ordered zone written as the cells of its grid.
  if (const Array* g = FindField(p, kVtkOrderedArray); g && g->values.size() == 3) {
    const double i = g->values[0], j = g->values[1], k = g->values[2];
    auto whole = [](double x) { return x >= 1 && x == std::floor(x); };
    // The three sizes must multiply to the number of points and give the number of cells;
    // otherwise the recorded grid is ignored and the zone stays one of elements.
    if (whole(i) && whole(j) && whole(k) && i * j * k == static_cast<double>(p.numPoints)) {
      Zone ordered;
      ordered.type = ZoneType_Ordered;
      ordered.iMax = static_cast<int64_t>(i);
      ordered.jMax = static_cast<int64_t>(j);
      ordered.kMax = static_cast<int64_t>(k);
      // Replaces the whole zone, connectivity included. Time and strand are set after this, as
      // they would be lost before it.
      if (ordered.NumElems() == p.numCells) r.zone = ordered;
    }
  }
  if (const Array* t = FindField(p, kVtkTimeArray); t && t->values.size() == 1)
    r.zone.solutionTime = t->values[0];
  if (const Array* s = FindField(p, kVtkStrandArray);
      s && s->values.size() == 1 && std::fabs(s->values[0]) < 2e9) {
    // The bound of 2e9 in the condition keeps the value within 32 bits.
    r.zone.strand = static_cast<int32_t>(s->values[0]);
    r.strandRecorded = true;
  }

  const Roles roles = ChooseRoles(p, options, file, r.notes);
  const char* axes[3] = {"X", "Y", "Z"};
  for (int d = 0; d < 3; ++d) {
    auto s = std::make_shared<FieldStore>();
    s->type = FieldTypeOf(p.points.scalar);
    s->values.resize(static_cast<size_t>(p.numPoints));
    // Points are interleaved: Y of point 4 is entry 4 * 3 + 1 = 13. The coordinates take the first
    // three places in vars, which the dropping of unused ones further down relies on.
    for (int64_t n = 0; n < p.numPoints; ++n) s->values[n] = p.points.values[n * 3 + d];
    r.vars.push_back({axes[d], s});
  }
  SectionVars(p.pointData, ValueLocation_Nodal, roles, r.vars);
  const size_t firstCell = r.vars.size();
  SectionVars(p.cellData, ValueLocation_CellCentered, roles, r.vars);
  // Cell values of an ordered zone live on its node grid, at each cell's first node.
  if (r.zone.type == ZoneType_Ordered) {
    // Directions with a single node have no cells and are skipped, so a plane or a line works in
    // any orientation. For 3 x 3 x 1 nodes the strides are 1 and 3, and `at` becomes 0, 1, 3, 4.
    const int64_t n[3] = {r.zone.iMax, r.zone.jMax, r.zone.kMax};
    std::vector<int64_t> at;
    int dims[3], nd = 0;
    for (int d = 0; d < 3; ++d)
      if (n[d] > 1) dims[nd++] = d;
    const int64_t stride[3] = {1, n[0], n[0] * n[1]};
    for (int64_t k = 0; k < (nd > 2 ? n[dims[2]] - 1 : 1); ++k)
      for (int64_t j = 0; j < (nd > 1 ? n[dims[1]] - 1 : 1); ++j)
        for (int64_t i = 0; nd > 0 && i < n[dims[0]] - 1; ++i)
          at.push_back(i * stride[dims[0]] + (nd > 1 ? j * stride[dims[1]] : 0) +
                       (nd > 2 ? k * stride[dims[2]] : 0));
    for (size_t v = firstCell; v < r.vars.size(); ++v) {
      // Nodes that start no cell get 0; in the 3 x 3 x 1 grid those are five of the nine.
      std::vector<double> grid(static_cast<size_t>(p.numPoints), 0.0);
      const auto& vals = r.vars[v].store->values;
      for (size_t c = 0; c < at.size() && c < vals.size(); ++c) grid[at[c]] = vals[c];
      r.vars[v].store->values.assign(grid.begin(), grid.end());
    }
  }
  r.title = TextOf(FindField(p, kVtkTitleArray));
  r.name = TextOf(FindField(p, kVtkZoneNameArray));
  // A string array of one string under a name a datum can have is an auxiliary datum.
  for (const Array& a : p.fieldData) {
    if (!a.text || !IsAuxDataName(a.name) || a.values.empty() || a.values.back() != 0) continue;
    std::string value;
    bool one = true;
    for (size_t i = 0; i + 1 < a.values.size(); ++i) {
      // A 0 before the last place means a second string: the codes 97, 98, 0 give "ab", while 97,
      // 0, 98, 0 are two strings and are skipped.
      one = one && a.values[i] != 0;
      value += static_cast<char>(static_cast<unsigned char>(a.values[i]));
    }
    if (one) r.auxData.emplace_back(a.name, value);
  }
  // The writer's variable numbers apply when they match the variables one to one.
  if (const Array* nums = FindField(p, kVtkVariableArray);
      nums && nums->values.size() == r.vars.size()) {
    // An unusable number becomes -1, which makes Assemble give up the recorded order for all
    // zones.
    for (double v : nums->values)
      r.numbers.push_back(v >= 0 && v < 1e9 ? static_cast<int32_t>(v) : -1);
    // A coordinate that was no variable of the data set is dropped again.
    for (int d = 2; d >= 0; --d)
      if (r.numbers[static_cast<size_t>(d)] == 0) {
        // Counting d down keeps the places of the coordinates still to be tested. The cell values
        // were spread above by their index from firstCell, so the erasing has to come after that.
        r.vars.erase(r.vars.begin() + d);
        r.numbers.erase(r.numbers.begin() + d);
      }
  }
  // 0 stands for no sharing. Assemble uses the list only when it has one entry per variable and
  // one more for the connectivity.
  if (const Array* s = FindField(p, kVtkShareArray))
    for (double v : s->values) r.shares.push_back(v >= 0 && v < 1e9 ? static_cast<int32_t>(v) : 0);
  return r;
}

std::string Stem(const std::string& path) {
  // Gives the folder with its slash, ready for a file name to be added: "run/result.pvd" gives
  // "run/", and a bare name gives "".
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string Extension(const std::string& path) {
  const size_t dot = path.rfind('.');
  // A dot in a folder name is no extension: "run.v2/model" gives "".
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return "";
  std::string e = path.substr(dot);
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

// ---- The pieces of a multi-block file as one ---------------------------------------------

// Whether cell `c` of the piece is a ghost: a duplicate of a cell of another piece, marked in
// vtkGhostType (bit 1) or by a ghostRank that names its owner (owned cells have a negative rank).
std::vector<char> GhostCells(const Piece& p) {
  // One flag per cell; a mark in either array is enough.
  std::vector<char> ghost(static_cast<size_t>(p.numCells), 0);
  for (const Array& a : p.cellData) {
    if (a.components != 1 || a.text) continue;
    // The size is tested before the cast, which is undefined for NaN and for values beyond
    // int64_t. Then the lowest bit decides, so a cell with the value 3 is a ghost and one with 2
    // is not.
    if (a.name == "vtkGhostType")
      for (size_t c = 0; c < ghost.size(); ++c)
        ghost[c] |= std::fabs(a.values[c]) < 9e15 && (static_cast<int64_t>(a.values[c]) & 1) != 0;
    if (a.name == "ghostRank")
      for (size_t c = 0; c < ghost.size(); ++c) ghost[c] |= a.values[c] >= 0;
  }
  return ghost;
}

bool IsGhostArray(const Array& a) {
  // MergePieces leaves these arrays out of the result: with the ghost cells dropped, the marks
  // have done their work.
  return a.name == "vtkGhostType" || a.name == "ghostRank";
}

// The global id array of a piece's points: the one PointData names, else one of the names
// writers give it; null when there is none.
const Array* GlobalIdArray(const Piece& p) {
  // When the piece names an array that is not there, the result is null; the usual names are tried
  // only when it names none.
  for (const Array& a : p.pointData)
    if (a.components == 1 && !a.text &&
        (p.globalIds.empty() ? a.name == "GlobalNodeId" || a.name == "GlobalNodeIds" ||
                                   a.name == "GlobalPointIds" || a.name == "vtkGlobalIds"
                             : a.name == p.globalIds))
      return &a;
  return nullptr;
}

// One piece from the pieces of one step: ghost cells dropped, with the points that only they
// used; points of the same global id (when every piece has global ids) kept once, with the
// values of the first piece that has them; point and cell arrays joined by name.
Piece MergePieces(std::vector<Piece>& pieces, const std::vector<std::string>& names,
                  const std::string& file) {
  Piece m;
  if (pieces.empty()) Fail(file + ": no pieces");
  // The first piece speaks for the step: its field data, the type of its points and its list of
  // arrays are used.
  m.fieldData = std::move(pieces[0].fieldData);
  m.points.name = pieces[0].points.name;
  m.points.scalar = pieces[0].points.scalar;
  m.points.components = 3;
  bool byId = true;
  // All or nothing: one piece without ids turns the matching off, and points on a cut then stay
  // double.
  for (const Piece& p : pieces) byId = byId && GlobalIdArray(p) != nullptr;
  const bool faced = !pieces[0].faceOffsets.empty();
  // From a global id to the number of its point in the merged piece; it grows from piece to piece.
  std::unordered_map<int64_t, int64_t> idPoint;
  // Arrays in the order of the first piece; each piece must have them.
  auto arrayNames = [](const std::vector<Array>& arrays) {
    std::vector<std::string> n;
    for (const Array& a : arrays)
      if (!IsGhostArray(a)) n.push_back(a.name);
    return n;
  };
  const std::vector<std::string> pointNames = arrayNames(pieces[0].pointData);
  const std::vector<std::string> cellNames = arrayNames(pieces[0].cellData);
  auto find = [](std::vector<Array>& arrays, const std::string& name) -> Array* {
    for (Array& a : arrays)
      if (a.name == name && !a.text) return &a;
    return nullptr;
  };
  // Empty arrays fix the order now; type and components are filled in by `join` when the first
  // piece is added.
  for (const std::string& n : pointNames) {
    m.pointData.push_back(Array{});
    m.pointData.back().name = n;
  }
  for (const std::string& n : cellNames) {
    m.cellData.push_back(Array{});
    m.cellData.back().name = n;
  }
  for (size_t k = 0; k < pieces.size(); ++k) {
    Piece& p = pieces[k];
    const std::string& where = names[k];
    if (!p.faceOffsets.empty() != faced)
      Fail(where + ": polyhedra given as faces in some pieces only");
    const std::vector<char> ghost = GhostCells(p);
    bool dropped = false;
    // Without ghosts every point is kept, even one that no cell uses. With ghosts a point must
    // belong to a kept cell.
    for (char g : ghost) dropped = dropped || g;
    // The points this piece keeps: those of its kept cells when it lost ghost cells.
    std::vector<char> used(static_cast<size_t>(p.numPoints), dropped ? 0 : 1);
    for (int64_t c = 0; dropped && c < p.numCells; ++c) {
      if (ghost[static_cast<size_t>(c)]) continue;
      const int64_t begin = c ? p.offsets[static_cast<size_t>(c - 1)] : 0;
      const int64_t end = p.offsets[static_cast<size_t>(c)];
      // ZoneFromPiece will see only the merged piece, so the offsets of each piece have to be
      // tested here before they are used as indices.
      if (begin < 0 || end < begin || end > static_cast<int64_t>(p.connectivity.size()))
        Fail(where + ": Cells offsets: offset " + std::to_string(end) + " of cell " +
             std::to_string(c + 1) + " is outside the connectivity or decreasing");
      for (int64_t i = begin; i < end; ++i) {
        const int64_t n = p.connectivity[static_cast<size_t>(i)];
        if (n < 0 || n >= p.numPoints)
          Fail(where + ": Cells connectivity: entry " + std::to_string(i + 1) + " names point " +
               std::to_string(n) + ", beyond the " + std::to_string(p.numPoints) + " points");
        used[static_cast<size_t>(n)] = 1;
      }
    }
    const Array* ids = byId ? GlobalIdArray(p) : nullptr;
    // Where each point of this piece went: its number in the merged piece, or -1 when it was
    // dropped.
    std::vector<int64_t> at(static_cast<size_t>(p.numPoints), -1);
    std::vector<int64_t> fresh;  // this piece's points that are new, in order
    for (int64_t n = 0; n < p.numPoints; ++n) {
      if (!used[static_cast<size_t>(n)]) continue;
      if (ids) {
        const double id = ids->values[static_cast<size_t>(n)];
        // Below 9e15 a double holds every whole number exactly, so two different ids cannot fall
        // together.
        if (!(std::fabs(id) < 9e15) || id != std::floor(id))
          Fail(where + ": point array '" + ids->name + "': global id " + std::to_string(n + 1) +
               " is not a whole number");
        // emplace either gives the next free number or finds the earlier point. After the ids 10,
        // 11, 12 a piece with 12, 13 gets the numbers 2 and 3, and only its second point is fresh.
        auto [it, isNew] = idPoint.emplace(static_cast<int64_t>(id), m.numPoints);
        at[static_cast<size_t>(n)] = it->second;
        if (!isNew) continue;
      } else {
        at[static_cast<size_t>(n)] = m.numPoints;
      }
      fresh.push_back(n);
      ++m.numPoints;
    }
    // `fresh` is in the order in which the numbers were given, so the coordinates appended here
    // land at their points. The point arrays use the same list for the same reason.
    for (int64_t n : fresh)
      for (int d = 0; d < 3; ++d)
        m.points.values.push_back(p.points.values[static_cast<size_t>(n * 3 + d)]);
    auto join = [&](std::vector<Array>& into, std::vector<Array>& from, const char* section,
                    const std::vector<int64_t>& rows) {
      for (Array& target : into) {
        Array* a = find(from, target.name);
        if (!a)
          Fail(where + ": no " + section + " array '" + target.name + "', which " + names[0] +
               " has");
        // ReadArray gives at least one component name, though it may be empty. An empty list
        // therefore means that no piece has reached this target yet, even when earlier ones added
        // no rows.
        if (target.values.empty() && target.componentNames.empty()) {
          target.scalar = a->scalar;
          target.components = a->components;
          target.componentNames = a->componentNames;
        }
        if (a->components != target.components)
          Fail(where + ": " + section + " array '" + target.name + "' has " +
               std::to_string(a->components) + " components, " + names[0] + " " +
               std::to_string(target.components));
        const size_t nc = static_cast<size_t>(a->components);
        for (int64_t r : rows)
          for (size_t c = 0; c < nc; ++c)
            target.values.push_back(a->values[static_cast<size_t>(r) * nc + c]);
      }
    };
    join(m.pointData, p.pointData, "point", fresh);
    std::vector<int64_t> kept;
    for (int64_t c = 0; c < p.numCells; ++c) {
      if (ghost[static_cast<size_t>(c)]) continue;
      kept.push_back(c);
      const int64_t begin = c ? p.offsets[static_cast<size_t>(c - 1)] : 0;
      const int64_t end = p.offsets[static_cast<size_t>(c)];
      if (begin < 0 || end < begin || end > static_cast<int64_t>(p.connectivity.size()))
        Fail(where + ": Cells offsets: offset " + std::to_string(end) + " of cell " +
             std::to_string(c + 1) + " is outside the connectivity or decreasing");
      for (int64_t i = begin; i < end; ++i) {
        const int64_t n = p.connectivity[static_cast<size_t>(i)];
        if (n < 0 || n >= p.numPoints)
          Fail(where + ": Cells connectivity: entry " + std::to_string(i + 1) + " names point " +
               std::to_string(n) + ", beyond the " + std::to_string(p.numPoints) + " points");
        m.connectivity.push_back(at[static_cast<size_t>(n)]);
      }
      // The end of the cell in the merged list, so dropped cells leave no gap.
      m.offsets.push_back(static_cast<int64_t>(m.connectivity.size()));
      m.types.push_back(p.types[static_cast<size_t>(c)]);
      if (faced) {
        // The cell's face stream: face count, then per face its point count and points.
        const int64_t fBegin = c ? p.faceOffsets[static_cast<size_t>(c - 1)] : 0;
        const int64_t fEnd = p.faceOffsets[static_cast<size_t>(c)];
        if (fBegin < 0 || fEnd < fBegin || fEnd > static_cast<int64_t>(p.faces.size()))
          Fail(where + ": Cells faceoffsets: offset " + std::to_string(fEnd) + " of cell " +
               std::to_string(c + 1) + " is outside the faces array");
        int64_t i = fBegin;
        // A stream that is cut off is copied as far as it goes; for polyhedra ZoneFromPiece then
        // misses the rest and reports the cell.
        const int64_t nf = i < fEnd ? p.faces[static_cast<size_t>(i++)] : 0;
        m.faces.push_back(nf);
        for (int64_t f = 0; f < nf && i < fEnd; ++f) {
          const int64_t nn = p.faces[static_cast<size_t>(i++)];
          m.faces.push_back(nn);
          for (int64_t k2 = 0; k2 < nn && i < fEnd; ++k2, ++i) {
            const int64_t n = p.faces[static_cast<size_t>(i)];
            // Faces get the merged numbers too, so that the two sides of a face on a cut meet in
            // FaceTable. A point that was dropped or is out of range becomes -1, which
            // ZoneFromPiece refuses.
            m.faces.push_back(n >= 0 && n < p.numPoints ? at[static_cast<size_t>(n)] : -1);
          }
        }
        m.faceOffsets.push_back(static_cast<int64_t>(m.faces.size()));
      }
    }
    // Runs after the cell loop because `kept` is filled there; rows are appended in the same order
    // as the cells.
    join(m.cellData, p.cellData, "cell", kept);
    m.numCells += static_cast<int64_t>(kept.size());
    Piece().pointData.swap(p.pointData);  // each piece's arrays go as soon as they are joined
    Piece().cellData.swap(p.cellData);
  }
  return m;
}

// The .vtu files a multi-block file lists (DataSet elements at any depth, in file order);
// blocks of a rank that holds nothing have no file and are left out.
std::vector<std::string> MultiBlockFiles(const char* data, size_t size, const std::string& path) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(data, size);
  if (!parsed)
    Fail(path + ": not readable XML at byte offset " + std::to_string(parsed.offset) + ": " +
         parsed.description());
  const pugi::xml_node root = doc.child("VTKFile");
  if (!root || std::string(root.attribute("type").value()) != "vtkMultiBlockDataSet")
    Fail(path + ": no VTKFile element of type vtkMultiBlockDataSet");
  const pugi::xml_node top = root.child("vtkMultiBlockDataSet");
  if (!top) Fail(path + ": VTKFile: no vtkMultiBlockDataSet element");
  std::vector<std::string> files;
  // Depth first, in file order.
  std::function<void(const pugi::xml_node&)> walk = [&](const pugi::xml_node& node) {
    // Elements of other names are passed over together with what they contain.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
      const std::string tag = c.name();
      if (tag == "DataSet") {
        const std::string file = c.attribute("file").value();
        if (file.empty()) continue;
        const std::string full = file[0] == '/' ? file : Stem(path) + file;
        // A .vtm inside a .vtm is refused, so multi-block files cannot nest or go round in a
        // circle.
        if (Extension(full) != ".vtu")
          Fail(path + ": DataSet " + std::to_string(files.size() + 1) + ": file '" + file +
               "' is not a .vtu unstructured grid");
        files.push_back(full);
      } else if (tag == "Block" || tag == "Piece") {
        walk(c);
      }
    }
  };
  walk(top);
  if (files.empty()) Fail(path + ": vtkMultiBlockDataSet: no DataSet with a file");
  return files;
}

// A multi-block file as one zone: its pieces merged.
ReadZone ReadMultiBlock(const char* data, size_t size, const std::string& path,
                        const VtkReadOptions& options) {
  const std::vector<std::string> files = MultiBlockFiles(data, size, path);
  std::vector<Piece> pieces;
  for (const std::string& f : files) {
    platform::MappedFile part;
    std::string e;
    if (!part.Open(f, e)) Fail(path + ": " + e);
    pieces.push_back(ParsePiece(part.data(), part.size(), f));
  }
  // From here the merged piece takes the same way as a single .vtu.
  Piece merged = MergePieces(pieces, files, path);
  return BuildZone(std::move(merged), path, options);
}

// Puts the zones together: one variable list (the writer's order when every zone recorded it,
// else by first appearance), zeros for a variable a zone lacks, shared storage rebuilt where
// recorded and the values agree.
DataSet Assemble(std::vector<ReadZone>& zones) {
  DataSet ds;
  // The title is that of the first zone; for auxiliary data the first zone that has a name gives
  // its value.
  if (!zones.empty()) ds.title = zones[0].title;
  for (const ReadZone& z : zones)
    for (const auto& [name, value] : z.auxData)
      if (!ds.AuxData(name)) ds.SetAuxData(name, value);
  // The recorded numbers are used only if every zone has one for each variable, all are at least
  // 1, and no number stands for two names.
  bool numbered = true;
  std::map<int32_t, std::string> byNumber;
  for (const ReadZone& z : zones) {
    if (z.numbers.size() != z.vars.size()) numbered = false;
    for (size_t v = 0; numbered && v < z.vars.size(); ++v) {
      auto [it, fresh] = byNumber.emplace(z.numbers[v], z.vars[v].name);
      if (z.numbers[v] < 1 || (!fresh && it->second != z.vars[v].name)) numbered = false;
    }
  }
  // The keys are distinct and at least 1, so a largest key equal to their count means 1 to n
  // without a gap: 1, 2, 4 has the largest key 4 but 3 entries and fails.
  if (numbered && !byNumber.empty() &&
      byNumber.rbegin()->first != static_cast<int32_t>(byNumber.size()))
    numbered = false;
  if (numbered) {
    // A map runs in key order, so number n lands at index n - 1, which is what the look-up below
    // subtracts 1 for.
    for (const auto& [n, name] : byNumber) ds.varNames.push_back(name);
  } else {
    // Each name is looked up in the list as it grows, so a variable found in many zones is entered
    // once, at the place where it first appears.
    for (const ReadZone& z : zones)
      for (const PieceVar& v : z.vars)
        if (ds.FindVar(v.name) < 0) ds.varNames.push_back(v.name);
  }
  for (size_t zi = 0; zi < zones.size(); ++zi) {
    ReadZone& rz = zones[zi];
    Zone zone = std::move(rz.zone);
    zone.vars.assign(ds.varNames.size(), ZoneVar{});
    for (size_t v = 0; v < rz.vars.size(); ++v) {
      const int32_t at = numbered ? rz.numbers[v] - 1 : ds.FindVar(rz.vars[v].name);
      // When two variables of a zone come to the same place, the first one keeps it.
      if (!zone.vars[static_cast<size_t>(at)].data)
        zone.vars[static_cast<size_t>(at)].data = rz.vars[v].store;
    }
    // After this loop each place has a store, so no variable of the zone is left null.
    for (size_t v = 0; v < zone.vars.size(); ++v) {
      if (zone.vars[v].data) continue;
      auto s = std::make_shared<FieldStore>();
      s->values.assign(static_cast<size_t>(zone.FieldSize(s->location)), 0.0);
      zone.vars[v].data = s;
    }
    if (numbered && rz.shares.size() == ds.varNames.size() + 1) {
      for (size_t v = 0; v < zone.vars.size(); ++v) {
        const int32_t from = rz.shares[v];
        // `from` counts zones from 1 and must name one that is already in ds.zones: the third zone
        // (zi = 2) may share from zone 1 or 2.
        if (from < 1 || static_cast<size_t>(from) > zi) continue;
        const auto& src = ds.zones[static_cast<size_t>(from - 1)].vars[v].data;
        const auto& own = zone.vars[v].data;
        // The record alone does not decide: type, location, length and bytes must agree as well.
        // memcmp compares bits, so a NaN equals the same NaN, which == would deny.
        if (src->type == own->type && src->location == own->location &&
            src->values.size() == own->values.size() &&
            std::memcmp(src->values.data(), own->values.data(), own->values.size() * 8) == 0)
          zone.vars[v].data = src;
      }
      const int32_t from = rz.shares.back();
      if (from >= 1 && static_cast<size_t>(from) <= zi && zone.conn) {
        const Zone& src = ds.zones[static_cast<size_t>(from - 1)];
        // Sharing makes both zones use one Connectivity object, so its index arrays must all be
        // equal before this zone's own is given up.
        if (src.conn && src.type == zone.type && src.jMax == zone.jMax && src.kMax == zone.kMax &&
            src.conn->nodes == zone.conn->nodes && src.conn->faceNodes == zone.conn->faceNodes &&
            src.conn->faceNodeOffsets == zone.conn->faceNodeOffsets &&
            src.conn->leftElems == zone.conn->leftElems &&
            src.conn->rightElems == zone.conn->rightElems)
          zone.conn = src.conn;
      }
    }
    ds.zones.push_back(std::move(zone));
  }
  return ds;
}

// What the reader chose, once per kind (the words before the first array name) for all the
// files of a collection: the steps of one simulation choose alike, with ranges of their own.
void Tell(const std::vector<ReadZone>& zones, const std::string& path,
          const VtkReadOptions& options) {
  // Calling an empty std::function throws, so it is tested first.
  if (!options.note) return;
  std::vector<std::string> told;
  for (const ReadZone& z : zones)
    for (const std::string& n : z.notes) {
      // The words up to the first quote: "stress tensor 'Sigma' (...)" gives "stress tensor ", so
      // a later step with another range counts as told.
      const std::string kind = n.substr(0, n.find('\''));
      if (std::find(told.begin(), told.end(), kind) != told.end()) continue;
      told.push_back(kind);
      options.note(path + ": " + n + (zones.size() > 1 ? " (in the first step that has it)" : ""));
    }
}

}  // namespace

bool ReadVtuBuffer(const char* data, std::size_t size, const std::string& fileName,
                   const VtkReadOptions& options, DataSet& out, std::string& error) {
  try {
    std::vector<ReadZone> zones;
    zones.push_back(BuildZone(ParsePiece(data, size, fileName), fileName, options));
    // A zone name recorded in the file goes before the default one.
    zones[0].zone.name = zones[0].name.empty() ? "Step 1" : zones[0].name;
    // Assemble returns a whole data set before `out` is touched, so a Failure on the way leaves it
    // as it was.
    out = Assemble(zones);
    Tell(zones, fileName, options);
    return true;
  } catch (const Failure& f) {
    error = f.what;
  } catch (const std::bad_alloc&) {
    // Array sizes come from the file, so a failed allocation is reported as an error of that file
    // and does not reach the caller as an exception.
    error = fileName + ": not enough memory for the arrays the file declares";
  }
  return false;
}

bool ReadVtuPieceBuffers(const std::vector<std::string_view>& pieces,
                         const std::vector<std::string>& fileNames, const std::string& stepName,
                         const VtkReadOptions& options, DataSet& out, std::string& error) {
  try {
    // All pieces are held parsed at once, because MergePieces must know whether each has global
    // ids before it numbers the first point.
    std::vector<Piece> parsed;
    for (size_t k = 0; k < pieces.size(); ++k)
      parsed.push_back(ParsePiece(pieces[k].data(), pieces[k].size(), fileNames.at(k)));
    std::vector<ReadZone> zones;
    zones.push_back(BuildZone(MergePieces(parsed, fileNames, stepName), stepName, options));
    zones[0].zone.name = zones[0].name.empty() ? "Step 1" : zones[0].name;
    out = Assemble(zones);
    Tell(zones, stepName, options);
    return true;
  } catch (const Failure& f) {
    error = f.what;
  } catch (const std::bad_alloc&) {
    error = stepName + ": not enough memory for the arrays the files declare";
  } catch (const std::out_of_range&) {
    // Comes from fileNames.at(k) when there are fewer names than pieces.
    error = stepName + ": a piece without a file name";
  }
  return false;
}

bool ReadVtkFile(const std::string& path, const VtkReadOptions& options, DataSet& out,
                 std::string& error) {
  const std::string ext = Extension(path);
  platform::MappedFile bytes;
  if (!bytes.Open(path, error)) return false;
  if (ext == ".vtm") {
    try {
      std::vector<ReadZone> zones;
      zones.push_back(ReadMultiBlock(bytes.data(), bytes.size(), path, options));
      zones[0].zone.name = zones[0].name.empty() ? "Step 1" : zones[0].name;
      out = Assemble(zones);
      Tell(zones, path, options);
      return true;
    } catch (const Failure& f) {
      error = f.what;
    } catch (const std::bad_alloc&) {
      error = path + ": not enough memory for the arrays the files declare";
    }
    return false;
  }
  // Any extension but .vtm and .pvd is read as a .vtu; ParsePiece then refuses a file whose root
  // element is of another type.
  if (ext != ".pvd") return ReadVtuBuffer(bytes.data(), bytes.size(), path, options, out, error);
  try {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    if (!parsed)
      Fail(path + ": not readable XML at byte offset " + std::to_string(parsed.offset) + ": " +
           parsed.description());
    const pugi::xml_node root = doc.child("VTKFile");
    if (!root || std::string(root.attribute("type").value()) != "Collection")
      Fail(path + ": no VTKFile element of type Collection");
    const pugi::xml_node collection = root.child("Collection");
    if (!collection) Fail(path + ": VTKFile: no Collection element");
    std::vector<ReadZone> zones;
    for (pugi::xml_node d = collection.child("DataSet"); d; d = d.next_sibling("DataSet")) {
      // Each DataSet adds one zone, so zones.size() + 1 is the number of the one being read.
      const std::string where = path + ": DataSet " + std::to_string(zones.size() + 1);
      const std::string file = d.attribute("file").value();
      if (file.empty()) Fail(where + ": no file attribute");
      // A relative name counts from the folder of the .pvd, not from the working directory.
      const std::string full = file[0] == '/' ? file : Stem(path) + file;
      if (Extension(full) != ".vtu" && Extension(full) != ".vtm")
        Fail(where + ": file '" + file + "' is neither a .vtu unstructured grid nor a .vtm");
      platform::MappedFile part;
      std::string e;
      if (!part.Open(full, e)) Fail(where + ": " + e);
      ReadZone z = Extension(full) == ".vtm"
                       ? ReadMultiBlock(part.data(), part.size(), full, options)
                       : BuildZone(ParsePiece(part.data(), part.size(), full), full, options);
      const pugi::xml_attribute name = d.attribute("name");
      // The name in the collection goes first, then the one recorded in the piece, then the number
      // of the step.
      z.zone.name = name && *name.value() ? name.value()
                    : !z.name.empty()     ? z.name
                                          : "Step " + std::to_string(zones.size() + 1);
      // The time in the collection is set after the zone is built and so replaces one recorded in
      // the piece. The whole attribute must be a number: "3s" is an error.
      if (const pugi::xml_attribute t = d.attribute("timestep")) {
        char* end = nullptr;
        const double v = std::strtod(t.value(), &end);
        if (end == t.value() || *end != '\0')
          Fail(where + ": timestep '" + std::string(t.value()) + "' is not a number");
        z.zone.solutionTime = v;
      }
      // Parts count from 0 and strands from 1, so part 2 becomes strand 3. The upper bound keeps
      // the added 1 within 32 bits.
      if (!z.strandRecorded)
        z.zone.strand = 1 + std::clamp(d.attribute("part").as_int(0), 0, 1 << 30);
      zones.push_back(std::move(z));
    }
    if (zones.empty()) Fail(path + ": Collection: no DataSet elements");
    out = Assemble(zones);
    Tell(zones, path, options);
    return true;
  } catch (const Failure& f) {
    error = f.what;
  } catch (const std::bad_alloc&) {
    error = path + ": not enough memory for the arrays the files declare";
  }
  return false;
}

}  // namespace minihost
