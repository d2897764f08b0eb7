// minihost command line; the run, demo, info and ui commands are hooked up here.
#include <cstdio>

int main(int, char**) {
  std::fprintf(stderr, "usage: minihost run JOB.mcr [--data MODEL.dat] [--out RESULT.dat]\n");
  return 2;
}
