// A driver for tests that run the score file's open inside another program (strace): opens
// thwosco.dat in the current folder as the screens do and prints place 1's score, or with "save"
// also saves a table of "saved", 9; prints the message of any failure.
#include "scores/scorefile.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    using namespace thwonk;
    try {
        ScoreFile file;
        file.openscores();
        const ScoreRecord first = file.readscore(1);
        if (argc > 1 && std::strcmp(argv[1], "save") == 0)
            for (int n = 1; n <= tablePlaces; ++n)
                file.writescore(n, {fitName(QStringLiteral("saved")), 9});
        file.closescores();
        std::printf("opened, place 1 scores %d\n", first.score);
        return 0;
    } catch (const std::exception& failure) {
        std::printf("%s\n", failure.what());
        return 1;
    }
}
