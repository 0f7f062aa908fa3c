// Included first by every header of the shell, the top layer.
#if defined(QUELT_LAYER) && QUELT_LAYER < 4
#error "a shell header included from a lower layer: includes go down the layers only"
#endif
