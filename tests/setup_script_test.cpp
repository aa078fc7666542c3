// scripts/setup.sh against a stand-in package database: dpkg-query, apt-get and id are small
// scripts put first on PATH, so that a fresh machine (packages dpkg has never heard of), a machine
// with everything, root and another user are all tried here without touching the real system.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host_process.h"

namespace {

using larksav_test::RunOptions;
using larksav_test::RunResult;
using larksav_test::TempDir;

// dpkg-query -W -f='${Package}=${Status}\n' NAMES...: the database is `db`, one "NAME STATUS" a
// line ("*" for every name). Like the real one, it says nothing of a name it has never heard of
// but complains on stderr and exits 1 at the end.
constexpr const char* kDpkgQuery = R"(#!/bin/sh
here=$(dirname "$0")
shift 2
rc=0
for p in "$@"; do
  status=$(sed -n "s/^$p //p; s/^\* //p" "$here/db" | head -n 1)
  if [ -n "$status" ]; then echo "$p=$status"; else echo "dpkg-query: no packages found matching $p" >&2; rc=1; fi
done
exit $rc
)";

// apt-get: each call is logged; install marks its packages installed, unless told to fail.
constexpr const char* kAptGet = R"(#!/bin/sh
here=$(dirname "$0")
echo "$*" >>"$here/apt.log"
[ -e "$here/apt-fails" ] && { echo "E: Unable to locate package" >&2; exit 100; }
if [ "$1" = install ]; then
  for p in "$@"; do case $p in -*|install) ;; *) sed -i "/^$p /d" "$here/db"; echo "$p install ok installed" >>"$here/db" ;; esac; done
fi
exit 0
)";

constexpr const char* kId = R"(#!/bin/sh
cat "$(dirname "$0")/uid"
)";

struct Machine {
  TempDir dir;
  explicit Machine(const std::string& uid, const std::string& db) {
    for (auto [name, text] : {std::pair{"dpkg-query", kDpkgQuery}, {"apt-get", kAptGet}, {"id", kId}}) {
      chmod(dir.write(name, text).c_str(), 0755);
    }
    dir.write("uid", uid + "\n");
    dir.write("db", db);
  }
  RunResult setup() const {
    RunOptions o;
    o.env = {"PATH=" + dir.path() + ":/usr/bin:/bin"};
    return larksav_test::run("/bin/bash", {LARKSAV_SOURCE_DIR "/scripts/setup.sh"}, o);
  }
  std::string apt_log() const {
    std::ifstream in(dir.file("apt.log"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// The package names setup.sh asks for, from its own list.
std::vector<std::string> wanted_packages() {
  std::ifstream in(LARKSAV_SOURCE_DIR "/scripts/setup.sh");
  std::string text(std::istreambuf_iterator<char>(in), {});
  const size_t from = text.find("packages=(") + 10;
  std::istringstream list(text.substr(from, text.find(')', from) - from));
  std::vector<std::string> names;
  for (std::string w; list >> w;) names.push_back(w);
  return names;
}

TEST(SetupScript, FindsWhatIsMissingAndInstallsItAsRootOnly) {
  const std::vector<std::string> all = wanted_packages();
  ASSERT_GT(all.size(), 10u);
  std::string all_but_two;
  for (size_t i = 2; i < all.size(); ++i) all_but_two += all[i] + " install ok installed\n";
  // Removed but its configuration kept: not installed.
  all_but_two += all[1] + " deinstall ok config-files\n";
  const std::string two = all[0] + " " + all[1];
  struct Row {
    const char* name;
    std::string uid, db;
    int code;
    std::string apt;       // apt-get's calls, one a line
    std::string err_part;  // in what it says; empty: says nothing
  };
  const Row rows[] = {
      {"a fresh machine, as root", "0", "", 0, "update -qq\ninstall -y -qq --no-install-recommends", ""},
      {"two missing, as root", "0", all_but_two, 0,
       "update -qq\ninstall -y -qq --no-install-recommends " + two + "\n", ""},
      {"everything there, as root", "0", "* install ok installed\n", 0, "", ""},
      {"a fresh machine, as a user", "1000", "", 1, "", "sudo apt-get install " + all[0]},
      {"two missing, as a user", "1000", all_but_two, 1, "",
       "these Debian packages are missing: " + two + "\nlarksav: install them with: sudo apt-get install " +
           two + "\n"},
      {"everything there, as a user", "1000", "* install ok installed\n", 0, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Machine m(row.uid, row.db);
    RunResult r = m.setup();
    EXPECT_EQ(r.exit_code, row.code) << r.out << r.err;
    EXPECT_EQ(m.apt_log().substr(0, row.apt.size()), row.apt);
    if (row.apt.empty()) {
      EXPECT_EQ(m.apt_log(), "");
    }
    if (row.err_part.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(row.err_part), std::string::npos) << r.err;
    }
    if (row.code == 0 && row.uid == "0") {
      // Run again: now nothing is missing, and nothing more is installed.
      const std::string before = m.apt_log();
      EXPECT_EQ(m.setup().exit_code, 0);
      EXPECT_EQ(m.apt_log(), before);
    }
  }
  // Every package on a fresh machine is installed, in one call.
  Machine fresh("0", "");
  ASSERT_EQ(fresh.setup().exit_code, 0);
  const std::string log = fresh.apt_log();
  for (const std::string& p : all) {
    EXPECT_TRUE(log.find(" " + p + " ") != std::string::npos || log.find(" " + p + "\n") != std::string::npos)
        << p;
  }
}

TEST(SetupScript, AFailedInstallFailsTheSetup) {
  Machine m("0", "");
  m.dir.write("apt-fails", "");
  RunResult r = m.setup();
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.err.find("Unable to locate package"), std::string::npos) << r.err;
}

}  // namespace
