// 一次购物实付多少：先按会员等级打折；不是特价商品的，再按折后金额满额立减。
#include <cstdio>
#include <cstring>

#include "common/console_input.h"

int main(void)
{
    char member[10];
    float amount;
    char is_sale;
    float pay;

    // 三个回答都读完之后才开始判断。
    printf("请输入会员等级（普通/银卡/金卡）：");
    int memberLength = readWord(member, (int)sizeof member);
    // A negative length ends the run before member is compared with anything.
    if (memberLength < 0) {
        puts("会员等级输入错误！");
        return 0;
    }
    // 超过 9 个字节的词在 member 里被截短了，含 NUL 字节的词在 strcmp
    // 看来又比实际短：两种都不是等级，所以清空 member，让它哪个等级都不匹配。
    if (memberLength != (int)strlen(member)) {
        member[0] = '\0';
    }
    printf("请输入消费金额（元）：");
    if (readFloat(&amount) != 1) {
        puts("消费金额输入错误！");
        return 0;
    }
    printf("是否购买特价商品（y/n）：");
    // The space before %c skips white space, so a line end still waiting in the input is not taken
    // for the answer.
    if (scanf(" %c", &is_sale) != 1) {
        puts("是否购买特价商品输入错误！");
        return 0;
    }

    // 折扣率是 double 常量：乘积按 double 计算，再存回 float；
    // 满减的门槛比较的就是这个 float。
    if (is_sale == 'y' || is_sale == 'Y') {
        // An unknown grade is reported only in these branches, after the amount and the answer
        // have been read.
        if (strcmp(member, "普通") == 0) {
            pay = amount;
        } else if (strcmp(member, "银卡") == 0) {
            pay = (float)(amount * 0.9);
        } else if (strcmp(member, "金卡") == 0) {
            pay = (float)(amount * 0.8);
        } else {
            puts("会员等级输入错误！");
            return 0;
        }
    } else if (is_sale == 'n' || is_sale == 'N') {
        // The reduction depends on the discounted amount, not on the original one: 1000 at 0.9
        // becomes 900, which loses 60 and leaves 840.
        float discount_amount;
        if (strcmp(member, "普通") == 0) {
            discount_amount = amount;
        } else if (strcmp(member, "银卡") == 0) {
            discount_amount = (float)(amount * 0.9);
        } else if (strcmp(member, "金卡") == 0) {
            discount_amount = (float)(amount * 0.8);
        } else {
            puts("会员等级输入错误！");
            return 0;
        }

        // Tested from the highest limit down, so just one reduction applies: 1000 loses 150, not
        // 60 or 30 as well.
        if (discount_amount >= 1000.0f) {
            pay = discount_amount - 150.0f;
        } else if (discount_amount >= 500.0f) {
            pay = discount_amount - 60.0f;
        } else if (discount_amount >= 300.0f) {
            pay = discount_amount - 30.0f;
        } else {
            pay = discount_amount;
        }
    } else {
        puts("是否购买特价商品输入错误！");
        return 0;
    }

    // pay is set on each path that gets here; the branches that leave it unset return first.
    printf("实际支付金额：%.2f元\n", pay);
    return 0;
}
