#pragma once
// larksav-dib: the picture checker. `larksav-dib [--drive-c DIR] FILE [--header] [--png OUT]` loads a
// DIB exactly as the saver does (the saver's own reader, palette builder and device-bitmap step, on
// a platform with the null backend) and prints the saver's own message on failure, or one summary
// line on success. --header prints the header block as the reader built it and the palette;
// --png writes what the device bitmap holds. FILE may be a DOS path (C:\WINDOWS\LARK.BMP) or a
// host path.

#include <ostream>
#include <string>
#include <vector>

namespace larksav::dib_tool {

// Exit codes: 0 loaded, 1 the saver would refuse the picture (or show none), 2 bad command line or
// an output that could not be written.
int run(const std::vector<std::string>& args, const std::string& default_drive_c, std::ostream& out,
        std::ostream& err);

}  // namespace larksav::dib_tool
