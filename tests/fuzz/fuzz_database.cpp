// Fuzz target of the database reader: one database file walked, its live
// records decoded and its free space carved, as the scan reads it.
//
// Input: one byte that chooses the DatabaseKind (its value modulo 14, plus
// 1), then the bytes of the file.
#include "FuzzSupport.h"

#include "dbreader/DatabaseReader.h"
#include "dbreader/ResultLists.h"
#include "dbreader/StaleCopies.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    SetUpFuzzProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FuzzInput input(data, size);
    const uint8_t kind = uint8_t(input.choice % kLastDatabaseKind + 1);
    DatabaseReader reader;
    gDatabaseFile.OpenBytes(input.file);
    reader.WalkDatabaseFile(kind);
    gDatabaseFile.Close();
    DropStaleCarvedCopies();
    ClearResultLists();
    return 0;
}
