// Where the batch commands write: a device, FIFO or socket is written into and never
// replaced, a directory or a block device is refused, an output is never one of the inputs,
// a VORN data file is replaced only with --force, a replaced file keeps its owner, a file
// whose directory could not be synced is reported as written, and report and summary hand
// each input file's part to the output as soon as it is made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_runner.h"
#include "platform/file_system.h"
#include "support/failing_file_system.h"

namespace {

const std::string kSheet = std::string(VORN_FIXTURES) + "/import/sheet.csv";
// A plate grid; its map is the same name with "_map.txt" in place of ".txt".
const std::string kPlate = std::string(VORN_FIXTURES) + "/import/plate96";

class CommandOutputsTest : public VornTest {
  protected:
    void SetUp() override {
        VornTest::SetUp();
        write_results("ASSAY1.VRF", worked_example_assay());
        ASSERT_EQ(mkdir("ref", 0755), 0);
    }
};

// Each command with its output given as `output`.
std::vector<std::string> command_writing(const std::string& command, const std::string& output) {
    if (command == "import") {
        return {"import", "--blank", "40", "--basal", "1", "-o", output, kSheet};
    }
    if (command == "chart") {
        return {"chart", "-o", output, "ASSAY1.VRF"};
    }
    return {command, "--format", "csv", "-o", output, "ASSAY1.VRF"};
}

const char* const kCommands[] = {"report", "summary", "import", "chart"};

// The bytes a command writes into a file of the same name in the directory ref.
std::string reference_bytes(const std::string& command, const std::string& name) {
    const CommandRun run = run_vorn(command_writing(command, "ref/" + name));
    EXPECT_EQ(run.status, 0) << command << ": " << run.err;
    const std::string bytes = read_file("ref/" + name);
    std::remove(("ref/" + name).c_str());
    return bytes;
}

// Everything waiting in a descriptor opened without blocking.
std::string read_waiting(int fd) {
    std::string bytes;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

mode_t type_of(const char* name) {
    struct stat status {};
    return lstat(name, &status) == 0 ? status.st_mode & S_IFMT : 0;
}

// The reader's end is open first (without blocking), so the command's open of the FIFO
// does not wait and what it writes waits in the pipe.
TEST_F(CommandOutputsTest, AFifoIsWrittenIntoByEveryCommand) {
    ASSERT_EQ(mkfifo("out.vrf", 0644), 0);
    for (const char* command : kCommands) {
        const int reader = open("out.vrf", O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        const CommandRun run = run_vorn(command_writing(command, "out.vrf"));
        const std::string got = read_waiting(reader);
        close(reader);
        EXPECT_EQ(run.status, 0) << command << ": " << run.err;
        EXPECT_EQ(type_of("out.vrf"), static_cast<mode_t>(S_IFIFO)) << command;
        EXPECT_EQ(got, reference_bytes(command, "out.vrf")) << command;
        EXPECT_FALSE(got.empty()) << command;
    }
    EXPECT_EQ(directory_names(), (std::set<std::string>{"ASSAY1.VRF", "out.vrf", "ref"}));
}

// A link to /dev/null, as -o /dev/null is for root: the link stays and so does the device.
TEST_F(CommandOutputsTest, ALinkToACharacterDeviceIsWrittenThrough) {
    ASSERT_EQ(symlink("/dev/null", "null.vrf"), 0);
    for (const char* command : kCommands) {
        const CommandRun run = run_vorn(command_writing(command, "null.vrf"));
        EXPECT_EQ(run.status, 0) << command << ": " << run.err;
        EXPECT_EQ(type_of("null.vrf"), static_cast<mode_t>(S_IFLNK)) << command;
        EXPECT_EQ(type_of("/dev/null"), static_cast<mode_t>(S_IFCHR)) << command;
    }
    EXPECT_EQ(directory_names(), (std::set<std::string>{"ASSAY1.VRF", "null.vrf", "ref"}));
}

// Root may make device nodes: a character device of its own (the null device's numbers)
// stays a device, and a block device is refused.
TEST_F(CommandOutputsTest, DeviceNodesAreWrittenIntoOrRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "making device nodes needs root";
    }
    ASSERT_EQ(mknod("null", S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(mknod("disk.vrf", S_IFBLK | 0600, makedev(7, 250)), 0);
    for (const char* command : kCommands) {
        CommandRun run = run_vorn(command_writing(command, "null"));
        EXPECT_EQ(run.status, 0) << command << ": " << run.err;
        EXPECT_EQ(type_of("null"), static_cast<mode_t>(S_IFCHR)) << command;
        run = run_vorn(command_writing(command, "disk.vrf"));
        EXPECT_EQ(run.status, 73) << command;
        EXPECT_NE(run.err.find("vorn: disk.vrf: is a block device, which VORN does not write\n"),
                  std::string::npos)
            << command;
        EXPECT_EQ(type_of("disk.vrf"), static_cast<mode_t>(S_IFBLK)) << command;
    }
}

// A socket is connected to, as a client of whoever listens on it.
TEST_F(CommandOutputsTest, ASocketIsConnectedToAndWrittenInto) {
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", "out.csv");
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    const CommandRun run = run_vorn(command_writing("report", "out.csv"));
    EXPECT_EQ(run.status, 0) << run.err;
    const int connection = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
    ASSERT_GE(connection, 0) << "the command never connected";
    EXPECT_EQ(read_waiting(connection), reference_bytes("report", "out.csv"));
    close(connection);
    close(listener);
    EXPECT_EQ(type_of("out.csv"), static_cast<mode_t>(S_IFSOCK));
}

TEST_F(CommandOutputsTest, ADirectoryOrALinkToNothingIsRefused) {
    ASSERT_EQ(mkdir("out.vrf", 0755), 0);
    ASSERT_EQ(symlink("nowhere/x.vrf", "dangling.vrf"), 0);
    for (const char* command : kCommands) {
        for (const bool force : {false, true}) {
            std::vector<std::string> arguments = command_writing(command, "out.vrf");
            if (force) {
                arguments.insert(arguments.begin() + 1, "--force");
            }
            CommandRun run = run_vorn(arguments);
            EXPECT_EQ(run.status, 73) << command;
            EXPECT_NE(run.err.find("vorn: out.vrf: is a directory\n"), std::string::npos)
                << command;
            std::replace(arguments.begin(), arguments.end(), std::string("out.vrf"),
                         std::string("dangling.vrf"));
            run = run_vorn(arguments);
            EXPECT_EQ(run.status, 73) << command;
            EXPECT_EQ(type_of("dangling.vrf"), static_cast<mode_t>(S_IFLNK)) << command;
        }
    }
    EXPECT_EQ(directory_names(),
              (std::set<std::string>{"ASSAY1.VRF", "dangling.vrf", "out.vrf", "ref"}));
}

// The input itself, a hard link to it and a symbolic link to it are all the same file.
TEST_F(CommandOutputsTest, AnOutputThatIsAnInputIsRefusedEvenWithForce) {
    write_file("sheet.vrf", read_file(kSheet));
    ASSERT_EQ(link("ASSAY1.VRF", "hard.vrf"), 0);
    ASSERT_EQ(symlink("ASSAY1.VRF", "soft.svg"), 0);
    const std::string before = read_file("ASSAY1.VRF");
    const std::vector<std::vector<std::string>> cases = {
        {"chart", "-o", "ASSAY1.VRF", "ASSAY1.VRF"},
        {"chart", "--force", "-o", "soft.svg", "ASSAY1.VRF"},
        {"report", "--force", "-o", "hard.vrf", "ASSAY1.VRF"},
        {"summary", "--force", "-o", "ASSAY1.VRF", "ref/../ASSAY1.VRF"},
        {"report", "--force", "-o", "soft.svg", "other.vrf", "ASSAY1.VRF"},
        {"import", "--force", "--blank", "40", "--basal", "1", "-o", "sheet.vrf", "sheet.vrf"},
        {"import", "--force", "--blank-sample", "Blank", "--basal", "ctrl", "--plate-map",
         "map.txt", "-o", "map.vrf", kPlate + ".txt"},
        {"summary", "--force", "--normalise", "norm.csv", "-o", "norm.vrf", "ASSAY1.VRF"},
        {"experiment", "--force", "--normalise", "norm.csv", "-o", "norm.vrf", "ASSAY1.VRF"},
        {"chart", "--experiment", "--normalise", "norm.csv", "-o", "norm.svg", "ASSAY1.VRF"},
        {"report", "--format", "pdf", "--force", "-o", "hard.vrf", "ASSAY1.VRF"},
    };
    write_results("other.vrf", worked_example_assay());
    // The plate map and the normalisation table, each behind a link whose name is the output.
    write_file("map.txt", read_file(kPlate + "_map.txt"));
    ASSERT_EQ(symlink("map.txt", "map.vrf"), 0);
    write_file("norm.csv", "entry,value\n1,1\n2,2\n3,1\n4,1\n");
    ASSERT_EQ(symlink("norm.csv", "norm.vrf"), 0);
    ASSERT_EQ(link("norm.csv", "norm.svg"), 0);
    for (const std::vector<std::string>& arguments : cases) {
        const CommandRun run = run_vorn(arguments);
        EXPECT_EQ(run.status, 73) << arguments[0];
        EXPECT_NE(run.err.find(": is the same file as the input "), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(read_file("ASSAY1.VRF"), before);
    EXPECT_EQ(read_file("sheet.vrf"), read_file(kSheet));
    EXPECT_EQ(read_file("map.txt"), read_file(kPlate + "_map.txt"));
    EXPECT_EQ(read_file("norm.csv"), "entry,value\n1,1\n2,2\n3,1\n4,1\n");
    EXPECT_EQ(type_of("soft.svg"), static_cast<mode_t>(S_IFLNK));
}

// The defaults file a command reads its volumes from is one of its inputs too.
TEST_F(CommandOutputsTest, TheDefaultsFileReadIsAnInput) {
    write_file("defaults.vrn", read_file(std::string(VORN_FIXTURES) + "/defaults/builtin.vrn"));
    const std::string before = read_file("defaults.vrn");
    for (const char* command : {"report", "summary", "chart"}) {
        const CommandRun run = run_vorn({command, "--force", "-o", "defaults.vrn", "ASSAY1.VRF"});
        EXPECT_EQ(run.status, 73) << command;
    }
    EXPECT_EQ(read_file("defaults.vrn"), before);
}

TEST_F(CommandOutputsTest, AnExistingVornFileIsReplacedOnlyWithForce) {
    write_results("ASSAY2.vrf", worked_example_assay());
    ASSERT_EQ(symlink("ASSAY2.vrf", "link.csv"), 0);
    for (const char* command : {"report", "summary", "chart"}) {
        for (const std::string name :
             {"kept.vrf", "KEPT.VRF", "Proto.Vrp", "defaults.vrn", "DEFAULTS.VRN", "link.csv"}) {
            const std::string target = name == "link.csv" ? "ASSAY2.vrf" : name;
            if (name != "link.csv") {
                write_file(name, "precious\r\n");
            }
            const std::string before = read_file(target);
            std::vector<std::string> arguments = {command, "-o", name, "ASSAY1.VRF"};
            CommandRun run = run_vorn(arguments);
            EXPECT_EQ(run.status, 73) << command << " " << name;
            EXPECT_NE(run.err.find("vorn: " + name + ": already exists (--force replaces it)\n"),
                      std::string::npos)
                << run.err;
            EXPECT_EQ(read_file(target), before) << command << " " << name;
            arguments.insert(arguments.begin() + 1, "--force");
            run = run_vorn(arguments);
            EXPECT_EQ(run.status, 0) << command << " " << name << ": " << run.err;
            EXPECT_NE(read_file(target), before) << command << " " << name;
            write_results("ASSAY2.vrf", worked_example_assay());
            if (name.find("defaults") != std::string::npos) {
                std::remove(name.c_str());  // it would give the next run its volumes
            }
        }
        // Any other file is replaced as before, and a new VORN name is simply written.
        write_file("out.txt", "old");
        EXPECT_EQ(run_vorn({command, "-o", "out.txt", "ASSAY1.VRF"}).status, 0) << command;
        EXPECT_NE(read_file("out.txt"), "old");
        EXPECT_EQ(run_vorn({command, "-o", "ref/new.vrf", "ASSAY1.VRF"}).status, 0) << command;
        std::remove("ref/new.vrf");
    }
    EXPECT_EQ(type_of("link.csv"), static_cast<mode_t>(S_IFLNK));
}

// Setuid, setgid and sticky bits are never handed on to the new file.
TEST_F(CommandOutputsTest, AReplacedFileKeepsItsPermissionsWithoutSpecialBits) {
    write_file("out.csv", "old");
    ASSERT_EQ(chmod("out.csv", 06751), 0);
    ASSERT_EQ(run_vorn(command_writing("report", "out.csv")).status, 0);
    struct stat after {};
    ASSERT_EQ(stat("out.csv", &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0751u);
}

// As root, replacing a user's file leaves it the user's.
TEST_F(CommandOutputsTest, AReplacedFileKeepsItsOwnerAndGroup) {
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || nobody == nullptr) {
        GTEST_SKIP() << "giving a file to another user needs root and the user nobody";
    }
    for (const char* command : kCommands) {
        write_file("users.vrf", "the user's\r\n");
        ASSERT_EQ(chown("users.vrf", nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(chmod("users.vrf", 0640), 0);
        std::vector<std::string> arguments = command_writing(command, "users.vrf");
        arguments.insert(arguments.begin() + 1, "--force");
        const CommandRun run = run_vorn(arguments);
        ASSERT_EQ(run.status, 0) << command << ": " << run.err;
        struct stat after {};
        ASSERT_EQ(stat("users.vrf", &after), 0);
        EXPECT_NE(read_file("users.vrf"), "the user's\r\n");
        EXPECT_EQ(after.st_uid, nobody->pw_uid) << command;
        EXPECT_EQ(after.st_gid, nobody->pw_gid) << command;
        EXPECT_EQ(after.st_mode & 07777, 0640u) << command;
    }
}

// The step of a run of `arguments` whose call is `call` (0 when there is none).
int step_of(const std::vector<std::string>& arguments, const std::string& call) {
    FailingFileSystem watching(0);
    file_system_attach(&watching);
    run_vorn(arguments);
    file_system_attach(nullptr);
    int step = 0;
    for (const std::string& made : watching.calls()) {
        if (made.rfind("open ", 0) == 0) {
            continue;  // reading is no step of writing
        }
        ++step;
        if (made == call) {
            return step;
        }
    }
    return 0;
}

// The file is in place when only the directory's sync fails: the message says so, and the
// status says that something went wrong.
TEST_F(CommandOutputsTest, AFailedDirectorySyncIsReportedAsWritten) {
    for (const char* command : kCommands) {
        write_file("out.vrf", "old\r\n");
        std::vector<std::string> arguments = command_writing(command, "out.vrf");
        arguments.insert(arguments.begin() + 1, "--force");
        const std::string expected = [&] {
            const CommandRun run = run_vorn(arguments);
            EXPECT_EQ(run.status, 0) << run.err;
            return read_file("out.vrf");
        }();
        const int step = step_of(arguments, "sync_directory");
        ASSERT_GT(step, 0) << command;
        FailingFileSystem failing(step);
        file_system_attach(&failing);
        const CommandRun run = run_vorn(arguments);
        file_system_attach(nullptr);
        EXPECT_STREQ(failing.failed_call(), "sync_directory");
        EXPECT_EQ(run.status, 74) << command;
        EXPECT_NE(run.err.find("vorn: out.vrf: written, but the disk did not confirm it: it may "
                               "not survive a power cut\n"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(read_file("out.vrf"), expected) << command;
        EXPECT_EQ(directory_names(), (std::set<std::string>{"ASSAY1.VRF", "out.vrf", "ref"}));
    }
}

// A damaged file met half-way: what came before it has gone to standard output already; a
// file output keeps what it had, with no temporary file left.
TEST_F(CommandOutputsTest, EachFilesPartGoesOutBeforeTheNextIsRead) {
    write_file("damaged.vrf", crlf("damaged.vrf\n\nBEGINHERECELLLINE\nHeLa\n"));
    const std::string first = run_vorn({"report", "--format", "csv", "ASSAY1.VRF"}).out;
    for (const char* command : {"report", "summary"}) {
        const CommandRun alone = run_vorn({command, "ASSAY1.VRF"});
        const CommandRun run = run_vorn({command, "ASSAY1.VRF", "damaged.vrf"});
        EXPECT_EQ(run.status, 65) << command;
        EXPECT_EQ(run.out, alone.out) << command;
        write_file("out.txt", "old");
        EXPECT_EQ(run_vorn({command, "-o", "out.txt", "ASSAY1.VRF", "damaged.vrf"}).status, 65);
        EXPECT_EQ(read_file("out.txt"), "old");
        EXPECT_EQ(directory_names(),
                  (std::set<std::string>{"ASSAY1.VRF", "damaged.vrf", "out.txt", "ref"}));
    }
    // Into a file: the first file's part is written before the second file is opened.
    write_results("ASSAY2.VRF", worked_example_assay());
    FailingFileSystem watching(0);
    file_system_attach(&watching);
    const CommandRun run =
        run_vorn({"report", "--format", "csv", "-o", "out.csv", "ASSAY1.VRF", "ASSAY2.VRF"});
    file_system_attach(nullptr);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string>& calls = watching.calls();
    const auto first_write = std::find(calls.begin(), calls.end(), "write");
    const auto second_open = std::find(calls.begin(), calls.end(), "open ASSAY2.VRF");
    ASSERT_NE(second_open, calls.end());
    EXPECT_LT(first_write, second_open) << "the first part was kept until the end";
    EXPECT_EQ(read_file("out.csv").substr(0, first.size()), first);
}

// An exception no command expected is a message and status 70, not an abort.
TEST_F(CommandOutputsTest, AnExceptionInACommandIsAnInternalError) {
    std::ostringstream out;
    std::ostringstream err;
    CommandIo io{out, err,
                 [](std::string&) -> bool { throw std::runtime_error("standard input broke"); }};
    EXPECT_EQ(run_command_line({"report", "-"}, io), 70);
    EXPECT_EQ(err.str(), "vorn: stopped by an internal error (standard input broke)\n");
    EXPECT_EQ(out.str(), "");
}

TEST_F(CommandOutputsTest, HelpOnAStandardOutputThatFailsIsAnIoError) {
    std::ostream broken(nullptr);
    std::ostringstream err;
    CommandIo io{broken, err, [](std::string&) { return false; }};
    EXPECT_EQ(run_command_line({"--help"}, io), 74);
    EXPECT_EQ(err.str(), "vorn: standard output cannot be written\n");
}

}  // namespace
