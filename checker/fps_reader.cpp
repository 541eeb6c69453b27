/*
 * Turns the bytes of an FPS XML document into FpsItem records, in document order. A plain search
 * near the start tells whether the bytes look like FPS at all; readFps then parses them with
 * pugixml, converts the limits to seconds and megabytes, and pairs inputs with outputs. Lines for
 * texts and messages are counted in the bytes handed to the parser.
 */
#include "fps_reader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>

namespace selfcheck {

namespace {

// The line of the document at a byte offset.
int lineAt(const std::string &bytes, std::ptrdiff_t offset)
{
    size_t end = std::min(bytes.size(), static_cast<size_t>(std::max<std::ptrdiff_t>(offset, 0)));
    return 1 + static_cast<int>(std::count(bytes.begin(),
                                           bytes.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

FpsText textOf(const pugi::xml_node &node, const std::string &bytes)
{
    FpsText text;
    for (pugi::xml_node piece : node.children()) {
        if (piece.type() == pugi::node_pcdata || piece.type() == pugi::node_cdata) {
            text.bytes += piece.value();
        }
    }
    pugi::xml_node first = node.first_child();
    text.line = lineAt(bytes, first ? first.offset_debug() : node.offset_debug());
    return text;
}

std::string lower(std::string text)
{
    for (char &c : text) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return text;
}

} // namespace

bool looksLikeFps(const std::string &bytes)
{
    size_t at = bytes.find("<fps");
    return at != std::string::npos && at < 4096;
}

bool readFps(const std::string &bytes, const std::string &shown, std::vector<FpsItem> *items,
             std::string *problem)
{
    pugi::xml_document document;
    // CDATA and entities as text; the line ends as the file has them
    // becomes LF.
    pugi::xml_parse_result parsed =
        document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        *problem = shown + "：第 " + std::to_string(lineAt(bytes, parsed.offset)) +
                   " 行：XML 有误（" + parsed.description() + "）";
        return false;
    }
    pugi::xml_node fps = document.child("fps");
    if (!fps) {
        *problem = shown + "：不是 FPS 文件（没有 <fps> 元素）";
        return false;
    }
    for (pugi::xml_node node : fps.children("item")) {
        FpsItem item;
        item.title = textOf(node.child("title"), bytes).bytes;
        pugi::xml_node time = node.child("time_limit");
        // A missing element reads as 0, and a missing unit means seconds here and megabytes below:
        // 500 ms becomes 0.5, 65536 kb becomes 64.
        item.timeSeconds = atof(time.text().get());
        if (lower(time.attribute("unit").value()) == "ms") {
            item.timeSeconds /= 1000;
        }
        pugi::xml_node memory = node.child("memory_limit");
        item.memoryMegabytes = atoll(memory.text().get());
        if (lower(memory.attribute("unit").value()) == "kb") {
            item.memoryMegabytes /= 1024;
        }
        // Inputs and outputs pair up in document order.
        for (const char *kind : {"sample", "test"}) {
            auto &pairs = std::string(kind) == "sample" ? item.samples : item.tests;
            std::vector<FpsText> inputs, outputs;
            for (pugi::xml_node child : node.children()) {
                std::string name = child.name();
                if (name == std::string(kind) + "_input") {
                    inputs.push_back(textOf(child, bytes));
                } else if (name == std::string(kind) + "_output") {
                    outputs.push_back(textOf(child, bytes));
                }
            }
            // Pairing goes by position, so unequal counts could join an output to the wrong input.
            // Items appended earlier stay in the vector on this failure.
            if (inputs.size() != outputs.size()) {
                *problem = shown + "：第 " + std::to_string(lineAt(bytes, node.offset_debug())) +
                           " 行：" + kind + "_input 和 " + kind + "_output 的个数不同";
                return false;
            }
            for (size_t i = 0; i < inputs.size(); i++) {
                pairs.push_back({inputs[i], outputs[i]});
            }
        }
        for (pugi::xml_node solution : node.children("solution")) {
            // An empty solution does not block the next one; the first with text is kept.
            if (item.solution.empty()) {
                item.solution = solution.text().get();
                item.solutionLanguage = solution.attribute("language").value();
            }
        }
        item.specialJudge = static_cast<bool>(node.child("spj"));
        items->push_back(item);
    }
    // Items are added without clearing, so this test relies on the caller passing an empty vector.
    if (items->empty()) {
        *problem = shown + "：FPS 文件里没有题目（<item>）";
        return false;
    }
    return true;
}

} // namespace selfcheck
