/*
 * Turns a script and a module definition into the bytes of one module file. The definition is
 * parsed first, then the script is tokenized and parsed, and its strings, dialogs and file
 * resources are encoded into one resource list that is written out with the module's identity.
 * Faults travel as CompileFailure exceptions through all these steps and become an error result
 * only at compile_module.
 */
#include "tools/rc/compiler.h"

#include <cctype>

#include "platform/kernel/module_file.h"
#include "tools/rc/resource_encoding.h"
#include "tools/rc/script_lexer.h"
#include "tools/rc/script_parser.h"

namespace larksav::rc {
namespace {

namespace pk = platform::kernel;

constexpr uint16_t kRtIcon = 3, kRtDialog = 5, kRtString = 6;

std::string upper(std::string s) {
  // The cast matters: toupper is undefined for a negative char other than EOF.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

[[noreturn]] void raise(const SourceLocation& where, std::string message) {
  throw CompileFailure{Diagnostic{where, std::move(message)}};
}

std::vector<uint8_t> read_file(SourceFiles& files, const std::string& path, std::vector<std::string>* deps) {
  platform::Result<std::vector<uint8_t>> bytes = files.read(path);
  if (!bytes) raise(SourceLocation{path, 0}, bytes.error());
  deps->push_back(path);
  return std::move(*bytes);
}

CompiledModule compile(const std::string& script_path, const std::string& def_path, SourceFiles& files) {
  CompiledModule out;
  std::vector<uint8_t> def_bytes = read_file(files, def_path, &out.dependencies);
  out.definition = parse_module_definition(std::string(def_bytes.begin(), def_bytes.end()), def_path);
  std::vector<Token> tokens = tokenize_script(script_path, files, &out.dependencies);
  Script script = parse_script(tokens);

  std::vector<pk::ModuleResourceData> resources;
  for (auto& [block, bytes] : encode_string_blocks(script.strings)) {
    uint16_t flags = kDefaultResourceFlags;
    // Flags belong to a whole block, so the last string in it decides. Id 17 gives (17 >> 4) + 1 =
    // 2, the block of ids 16 to 31.
    for (const StringEntry& s : script.strings)
      if (((s.id >> 4) + 1) == block) flags = s.flags;
    resources.push_back({{kRtString, {}}, {block, {}}, flags, std::move(bytes)});
  }
  for (const Dialog& d : script.dialogs)
    resources.push_back({pk::ResourceKey{kRtDialog, std::string()}, d.name, d.flags, encode_dialog(d)});

  // Runs on across all icon files, so that no two share an image id: if the first holds three
  // images they take 1 to 3, and the next file starts at 4.
  uint16_t next_icon_id = 1;
  for (const FileResource& f : script.files) {
    // Looked up from the file holding the statement, which may be an included one.
    std::string path = files.resolve(f.file, f.where.file);
    if (path.empty()) raise(f.where, "cannot find file \"" + f.file + "\"");
    std::vector<uint8_t> bytes = read_file(files, path, &out.dependencies);
    switch (f.kind) {
      case FileResourceKind::Bitmap: {
        platform::Result<std::vector<uint8_t>> dib = bitmap_resource(bytes);
        if (!dib) raise(f.where, f.file + ": " + dib.error());
        resources.push_back({f.type, f.name, f.flags, std::move(*dib)});
        break;
      }
      case FileResourceKind::Icon: {
        platform::Result<IconResources> icon = icon_resources(bytes, next_icon_id);
        if (!icon) raise(f.where, f.file + ": " + icon.error());
        // Must number the images in the order icon_resources did from the same first id, or the
        // group directory would name the wrong ones.
        for (auto& image : icon->images)
          resources.push_back({{kRtIcon, {}}, {next_icon_id++, {}}, f.flags, std::move(image)});
        resources.push_back({f.type, f.name, f.flags, std::move(icon->group)});
        break;
      }
      case FileResourceKind::UserData:
        resources.push_back({f.type, f.name, f.flags, std::move(bytes)});
        break;
    }
  }

  pk::ModuleFile identity;
  identity.name = out.definition.name;
  identity.description = out.definition.description;
  identity.kind = out.definition.kind;
  identity.heap_size = out.definition.heap_size;
  identity.stack_size = out.definition.stack_size;
  // Only the module file gets upper-case names; out.definition keeps the written spelling, which
  // the generated C++ needs.
  for (const DefinitionExport& e : out.definition.exports)
    identity.exports.push_back({e.ordinal, upper(e.name)});
  platform::Result<std::vector<uint8_t>> bytes = pk::write_module_file(identity, resources);
  if (!bytes) raise(SourceLocation{script_path, 0}, bytes.error());
  out.bytes = std::move(*bytes);
  return out;
}

}  // namespace

platform::Result<CompiledModule> compile_module(const std::string& script_path, const std::string& def_path,
                                                SourceFiles& files) {
  try {
    return compile(script_path, def_path, files);
  } catch (const CompileFailure& f) {
    return platform::Error{f.diagnostic.text()};
  }
}

}  // namespace larksav::rc
