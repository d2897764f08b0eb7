// The file operations that are the same on every platform, over OpenFile.
#include "platform/files.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace platform {

namespace {
// One thread at a time has a hook (no thread_local: the add-ons that link this code would then
// depend on the dynamic loader's TLS support).
std::mutex hookMutex;
std::atomic<bool> hookSet{false};
std::thread::id hookThread;
OpenFileHook hook;
}  // namespace

OpenFileHook SetThreadOpenFileHook(OpenFileHook next) {
  std::lock_guard<std::mutex> lock(hookMutex);
  OpenFileHook previous;
  if (hookSet && hookThread == std::this_thread::get_id()) previous = std::move(hook);
  hook = std::move(next);
  hookThread = std::this_thread::get_id();
  hookSet = static_cast<bool>(hook);
  return previous;
}

bool OpenedByThreadHook(const std::string& path, const char* mode, std::FILE** out) {
  if (!hookSet) return false;
  OpenFileHook mine;
  {
    std::lock_guard<std::mutex> lock(hookMutex);
    if (!hookSet || hookThread != std::this_thread::get_id()) return false;
    mine = hook;
  }
  return mine(path, mode, out);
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
