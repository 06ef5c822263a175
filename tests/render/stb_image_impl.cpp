// The PNG reader the render tests judge screenshots with, compiled once.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
