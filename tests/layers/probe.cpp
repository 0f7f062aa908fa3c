// Compiled by the layer checks alone: includes PROBE_HEADER as a file of layer QUELT_LAYER.
#define QUELT_STR2(x) #x
#define QUELT_STR(x) QUELT_STR2(x)
#include QUELT_STR(PROBE_HEADER)
