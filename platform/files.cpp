// The file operations that are the same on every platform, over OpenFile.
#include "platform/files.h"

namespace platform {

namespace {
thread_local OpenFileHook threadOpenFileHook;
}  // namespace

OpenFileHook SetThreadOpenFileHook(OpenFileHook hook) {
  OpenFileHook previous = std::move(threadOpenFileHook);
  threadOpenFileHook = std::move(hook);
  return previous;
}

bool OpenedByThreadHook(const std::string& path, const char* mode, std::FILE** out) {
  return threadOpenFileHook && threadOpenFileHook(path, mode, out);
}

ReadResult ReadFileText(const std::string& path, std::string* text) {
  std::FILE* in = OpenFile(path, "rb");
  if (in == nullptr) return ReadResult::CannotOpen;
  text->clear();
  char chunk[1 << 14];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) text->append(chunk, n);
  const bool bad = std::ferror(in) != 0;
  std::fclose(in);
  return bad ? ReadResult::CannotRead : ReadResult::Ok;
}

}  // namespace platform
