// Included first by every header of the framework. The core sits below it and links no Qt.
#if defined(QUELT_LAYER) && QUELT_LAYER < 2
#error "a framework header included from the core: includes go down the layers only"
#endif
