// tovanis-pack: the asset packer. See usage below and assets/data/README.md for table sources.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "AssetPacker.h"
#include "TableSource.h"

namespace {

// Exit code 2 marks a wrong command line, as against the 1 that Fail returns when a well-formed
// command could not be carried out.
int Usage() {
    std::fprintf(
        stderr,
        "usage:\n"
        "  tovanis-pack assets <src folder> <dst folder>   pack the asset tree\n"
        "  tovanis-pack table <source.tsv> <out.data>      build one data table (named by the stem)\n"
        "  tovanis-pack scramble <save|level|table> <in> <out>\n"
        "  tovanis-pack unscramble <save|level|table> <in> <out>\n"
        "save and level files share one parameter set, tables have their own. Scrambling a\n"
        "save or level file checks that it is one well-formed JSON object, and a level file\n"
        "that its colour weights give no colour or at least three at every difficulty.\n");
    return 2;
}

int Fail(const std::string& error) {
    std::fprintf(stderr, "tovanis-pack: %s\n", error.c_str());
    return 1;
}

// Matches the whole word, case included. On false *kind is left unset, so the caller must not use
// it.
bool KindOf(const char* word, pack::FileKind* kind) {
    if (!std::strcmp(word, "save"))
        *kind = pack::FileKind::Save;
    else if (!std::strcmp(word, "level"))
        *kind = pack::FileKind::Level;
    else if (!std::strcmp(word, "table"))
        *kind = pack::FileKind::Table;
    else
        return false;
    return true;
}

// The folder part goes first, so a dot in a folder name does not count: "data.v2/tutorial.tsv"
// gives "tutorial". Only the last extension is dropped, so "a.b.tsv" gives "a.b".
std::string StemOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = leaf.find_last_of('.');
    return dot == std::string::npos ? leaf : leaf.substr(0, dot);
}

}  // namespace

// Each command needs its name and its exact argument count; anything else falls through to the
// usage text. Every step that fails returns at once, before the later ones run.
int Run(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string cmd = argv[1];
    std::string error;

    if (cmd == "assets" && argc == 4) {
        if (!pack::PackAssets(argv[2], argv[3], &error)) return Fail(error);
        return 0;
    }
    if (cmd == "table" && argc == 4) {
        std::string source, table;
        if (!pack::ReadFile(argv[2], &source, &error)) return Fail(error);
        // The stem of the source path picks the table, so the source file must be named after it.
        // The output is opened only after the build succeeds, and a bad source leaves an earlier
        // output file as it was.
        if (!pack::BuildTable(StemOf(argv[2]), source, argv[2], &table, &error)) return Fail(error);
        pack::ScrambleBytes(pack::FileKind::Table, &table);
        if (!pack::WriteFile(argv[3], table, &error)) return Fail(error);
        return 0;
    }
    if ((cmd == "scramble" || cmd == "unscramble") && argc == 5) {
        pack::FileKind kind;
        if (!KindOf(argv[2], &kind)) return Usage();
        std::string bytes;
        if (!pack::ReadFile(argv[3], &bytes, &error)) return Fail(error);
        // The checks need readable text, so they come before scrambling. Bytes of kind table go
        // through unchecked here, and so does the result of unscrambling.
        if (cmd == "scramble") {
            if (kind == pack::FileKind::Save && !pack::CheckJsonObject(bytes, argv[3], &error))
                return Fail(error);
            if (kind == pack::FileKind::Level && !pack::CheckLevelSource(bytes, argv[3], &error))
                return Fail(error);
            pack::ScrambleBytes(kind, &bytes);
        } else {
            pack::UnscrambleBytes(kind, &bytes);
        }
        if (!pack::WriteFile(argv[4], bytes, &error)) return Fail(error);
        return 0;
    }
    return Usage();
}

int main(int argc, char** argv) {
    // Whatever the file system throws ends in one line, never an abort.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        // Ends with the same message form and exit code 1 as an error reported through a return
        // value.
        return Fail(e.what());
    }
}
