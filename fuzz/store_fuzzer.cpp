// Feeds arbitrary bytes to the reading of docs.json. Any crash, sanitizer report or hang is a
// fault, and so is a reading that does not hold together: the text kept of a document must be
// what the writer writes for it, a save of what was read must read back the same and whole, and
// the strict reading must take exactly the texts the lenient one finds undamaged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/docs/docs_json.hpp"
#include "src/docs/docs_reading.hpp"

using quillora_desk::docs::ReadDocs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ReadDocs read = quillora_desk::docs::read_docs(text);
    if (read.written_forms.size() != read.docs.size()) __builtin_trap();

    // A save writes the texts kept and serialises the rest.
    std::vector<std::string> fresh;
    std::vector<std::string_view> forms;
    for (std::size_t i = 0; i < read.docs.size(); ++i) {
        fresh.push_back(quillora_desk::docs::serialize_doc(read.docs[i]));
        const std::string_view kept = read.written_forms[i];
        if (!kept.empty() && kept != fresh.back()) __builtin_trap();
    }
    for (std::size_t i = 0; i < read.docs.size(); ++i) {
        forms.push_back(read.written_forms[i].empty() ? std::string_view(fresh[i])
                                                      : read.written_forms[i]);
    }
    std::string saved;
    for (const std::string_view buffer : quillora_desk::docs::join_docs(forms)) saved += buffer;
    if (saved != quillora_desk::docs::serialize_docs(read.docs)) __builtin_trap();

    const ReadDocs again = quillora_desk::docs::read_docs(saved);
    if (again.damaged || again.repaired || again.docs != read.docs) __builtin_trap();
    for (std::size_t i = 0; i < again.docs.size(); ++i) {
        if (again.written_forms[i] != fresh[i]) __builtin_trap();
    }

    const auto strict = quillora_desk::docs::parse_docs(text);
    if (strict.has_value() == read.damaged) __builtin_trap();
    if (strict && (strict->docs != read.docs || strict->repaired != read.repaired)) {
        __builtin_trap();
    }
    return 0;
}
