// Included first by every header of the maintenance screens, which stand beside the
// method screens. The core and the framework sit below them.
#if defined(QUELT_LAYER) && QUELT_LAYER < 3
#error "a maintenance screens header included from the core or the framework: includes go down the layers only"
#endif
