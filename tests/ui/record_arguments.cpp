// Stands in for the picture viewer and the web browser in tests: writes the arguments it was
// given after the first (the record file) into the record file, each followed by a zero byte.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    // Written under another name first: a test waiting for a detached browser sees the whole
    // record or none.
    const std::string record = argv[1];
    const std::string partial = record + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        std::fwrite(argument.c_str(), 1, argument.size() + 1, file);
    }
    std::fclose(file);
    return std::rename(partial.c_str(), record.c_str()) == 0 ? 0 : 1;
}
