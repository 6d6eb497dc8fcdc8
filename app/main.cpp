// Program entry. Until the application object exists this starts nothing and exits.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::puts("Tandrel Vrel: the application window is not built yet.");
  return 0;
}
