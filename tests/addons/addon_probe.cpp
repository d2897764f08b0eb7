// Loads add-on libraries the way a host process does, with nothing of the project linked in:
// the host library (the provider of the host operations) into the global scope, then each
// add-on with immediate binding, then its registration entry.
//
//   addon_probe HOST_LIBRARY ADDON_LIBRARY...
//
// Exit code 0 when every add-on loaded and registered; 1 with the loader's message on
// standard error at the first that did not.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: addon_probe HOST_LIBRARY ADDON_LIBRARY...\n");
    return 2;
  }
  if (dlopen(argv[1], RTLD_NOW | RTLD_GLOBAL) == nullptr) {
    std::fprintf(stderr, "host library: %s\n", dlerror());
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    void* addOn = dlopen(argv[i], RTLD_NOW | RTLD_LOCAL);
    if (addOn == nullptr) {
      std::fprintf(stderr, "add-on: %s\n", dlerror());
      return 1;
    }
    void* entry = dlsym(addOn, "InitTecAddOn113");
    if (entry == nullptr) {
      std::fprintf(stderr, "add-on %s: no InitTecAddOn113\n", argv[i]);
      return 1;
    }
    reinterpret_cast<void (*)()>(entry)();
    std::printf("%s: loaded and registered\n", argv[i]);
  }
  return 0;
}
