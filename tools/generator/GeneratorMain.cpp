// Writes the game's whole Data folder: DataGenerator <output folder>.
#include <cstdio>
#include <exception>

#include "content/Content.h"

int main(int argc, char** argv) {
  // Exactly one argument, the output folder, is accepted; otherwise usage goes to stderr with exit
  // code 2, kept apart from 1, the code for a generation error.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <Data folder>\n", argv[0]);
    return 2;
  }
  try {
    gen::DataFolder data(argv[1]);
    gen::WriteAllContent(data);
    std::printf("Data folder %s: %d files changed\n", argv[1], data.FilesWritten());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "DataGenerator: %s\n", e.what());
    return 1;
  }
  return 0;
}
