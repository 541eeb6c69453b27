// A few cases to develop against until the shared tables land.
#include "cases.h"

#include <map>

namespace cases {

namespace {

const std::string signPrompt = "请输入一个整数：";

// Built on the first call, so signPrompt must be initialized by then; a call from another file's
// static initializer could come too early.
const std::map<std::string, std::vector<harness::Case>> &table()
{
    static const std::map<std::string, std::vector<harness::Case>> all = {
        {"sign_check",
         {{.name = "positive",
           .input = "5\n",
           .output = signPrompt + "5是正数\n",
           .description = "5：是正数"},
          {.name = "zero",
           .input = "0\n",
           .output = signPrompt + "输入的数是0\n",
           .description = "0：输入的数是0"},
          {.name = "letters",
           .input = "abc\n",
           .output = signPrompt + "输入错误！\n",
           .tier = harness::Tier::robust,
           .description = "输入字母：输入错误"}}},
        {"flip_list",
         {{.name = "reverses_six",
           .output = "原数组：1 2 3 4 5 6 \n反转后：6 5 4 3 2 1 \n",
           .description = "原数组1到6，反转后6到1，每个数后有空格"}}},
        {"line_store",
         {{.name = "writes_three_lines_and_prints_them",
           .output = "文件内容：\n张三 20\n李四 21\n王五 22\n",
           .after = {{"test2.txt", "张三 20\r\n李四 21\r\n王五 22\r\n"}},
           .description = "写入三行，再逐行读出显示"}}},
    };
    return all;
}

} // namespace

// The pointer leads into the static table, so the caller must not delete it; a name without a
// table gives nullptr.
const std::vector<harness::Case> *casesFor(const std::string &program)
{
    auto found = table().find(program);
    return found == table().end() ? nullptr : &found->second;
}

const std::vector<std::string> &allPrograms()
{
    // Each name must also be a key of table(), or casesFor gives nullptr for it. The order is the
    // one written here, not the map's sorted one.
    static const std::vector<std::string> names = {"sign_check", "flip_list", "line_store"};
    return names;
}

} // namespace cases
