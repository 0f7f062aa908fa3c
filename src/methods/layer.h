// Included first by every header of the method screens. The core and the framework sit
// below them.
#if defined(QUELT_LAYER) && QUELT_LAYER < 3
#error "a method screens header included from the core or the framework: includes go down the layers only"
#endif
