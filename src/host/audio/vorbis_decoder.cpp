// The Ogg Vorbis decoder's implementation, compiled once for the clip loader.
#include <stb_vorbis.h>
