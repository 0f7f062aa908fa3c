// Delivers the data set: creates the database named on the command line with every
// table and its delivered rows, unless that file exists already (a teacher's data are
// never overwritten).
#include <cstdio>
#include <exception>

#include "data/dataset.h"
#include "data/failure.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdataset <database file>\n");
        return 2;
    }
    try {
        if (!quelt::createDataset(argv[1])) std::printf("%s exists; kept as it is\n", argv[1]);
        else std::printf("created %s\n", argv[1]);
    } catch (const quelt::OperationAbandoned& e) {
        std::fprintf(stderr, "mkdataset: %d %s\n", e.failure().number, e.what());
        return 1;
    }
    return 0;
}
