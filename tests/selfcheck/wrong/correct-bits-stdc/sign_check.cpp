// A student's correct sign_check in the style of many: the one header that
// includes every standard header, then cin and cout.
#include <bits/stdc++.h>
using namespace std;

int main()
{
    int num;
    cout << "请输入一个整数：";
    if (!(cin >> num)) {
        cout << "输入错误！" << endl;
        return 0;
    }
    if (num > 0) {
        cout << num << "是正数" << endl;
    } else if (num < 0) {
        cout << num << "是负数" << endl;
    } else {
        cout << "输入的数是0" << endl;
    }
    return 0;
}
