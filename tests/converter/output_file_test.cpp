// Unit tests of the output file's contract: bytes arrive whole and in order
// across the buffer, a failure is remembered from the write that overflows
// the buffer on and given by close(), rewind rewrites the start, and a file
// left without close() gets nothing more from its destructor.
#include "output_file.h"

#include "run_program.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace quillon {
namespace {

using testsupport::readFile;
using testsupport::TempDir;

TEST(OutputFile, WritesEveryByteInOrderAcrossTheBuffer) {
    // Pieces of 1 to 70,000 bytes: some fill the buffer exactly, some overflow it.
    std::string all;
    for (std::size_t size : {1u, 65535u, 1u, 70000u, 65536u, 3u})
        for (std::size_t i = 0; i < size; ++i)
            all.push_back(static_cast<char>(all.size() * 13));
    TempDir dir;
    OutputFile file((dir / "out.dx").string());
    ASSERT_TRUE(file.opened());
    std::size_t at = 0;
    for (std::size_t size : {1u, 65535u, 1u, 70000u, 65536u, 3u}) {
        file.write(all.substr(at, size));
        at += size;
    }
    EXPECT_EQ(file.close(), "");
    EXPECT_EQ(readFile(dir / "out.dx"), all);
}

TEST(OutputFile, AFailureShowsWhenTheBufferOverflowsAndIsGivenByClose) {
    OutputFile file("/dev/full");
    ASSERT_TRUE(file.opened());
    file.write(std::string(65536, 'x')); // fills the buffer: nothing written yet
    EXPECT_TRUE(file.ok());
    file.write("y");
    EXPECT_FALSE(file.ok());
    EXPECT_EQ(file.close(), "Fatal: can't write file:/dev/full");
}

TEST(OutputFile, AFailureAtCloseIsGiven) {
    OutputFile file("/dev/full");
    file.write("abc");
    EXPECT_TRUE(file.ok());
    EXPECT_EQ(file.close(), "Fatal: can't write file:/dev/full");
}

TEST(OutputFile, AFileThatCannotBeCreatedIsNotOpened) {
    TempDir dir;
    OutputFile file((dir / "nodir" / "out.dx").string());
    EXPECT_FALSE(file.opened());
}

TEST(OutputFile, RewindRewritesTheStart) {
    TempDir dir;
    OutputFile file((dir / "out.isx").string());
    file.write("ABCxyz");
    file.rewind();
    file.write("XY");
    EXPECT_EQ(file.close(), "");
    EXPECT_EQ(readFile(dir / "out.isx"), "XYCxyz");
}

TEST(OutputFile, RewindFailsOnAPipe) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    {
        OutputFile file("/proc/self/fd/" + std::to_string(fds[1]));
        ASSERT_TRUE(file.opened());
        file.write("abc");
        file.rewind();
        EXPECT_FALSE(file.ok());
        EXPECT_EQ(file.close(), "Fatal: can't write file:/proc/self/fd/" + std::to_string(fds[1]));
    }
    close(fds[0]);
    close(fds[1]);
}

TEST(OutputFile, TheDestructorWritesNothing) {
    // What reached the file stays; what is still buffered is dropped.
    TempDir dir;
    {
        OutputFile file((dir / "out.dx").string());
        file.write(std::string(65536, 'a')); // fills the buffer
        file.write("b");                     // writes the full buffer, keeps "b"
        file.write("c");
    }
    EXPECT_EQ(readFile(dir / "out.dx"), std::string(65536, 'a'));
}

TEST(OutputFile, IsNotInheritedByStartedPrograms) {
    TempDir dir;
    OutputFile file((dir / "out.dx").string());
    ASSERT_TRUE(file.opened());
    int flags = -1; // of the descriptor that names the file
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == dir / "out.dx")
            flags = fcntl(std::stoi(entry.path().filename().string()), F_GETFD);
    }
    ASSERT_GE(flags, 0);
    EXPECT_NE(flags & FD_CLOEXEC, 0);
}

} // namespace
} // namespace quillon
