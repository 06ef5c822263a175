// The PNG reader the render tests judge screenshots with, compiled once.
#define STB_IMAGE_IMPLEMENTATION
// Its SIMD paths need an optimising compile; the test programs are built
// without one, and reading a screenshot's few pixels needs no speed.
#define STBI_NO_SIMD
#include <stb/stb_image.h>
