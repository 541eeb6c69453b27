// Works out what a customer pays for one purchase: the member level's rate,
// then, for goods not on special offer, a reduction by the amount reached.
#include <cstdio>
#include <cstring>

#include "common/console_input.h"

int main(void)
{
    char member[10];
    float amount;
    char is_sale;
    float pay;

    // All three answers are read before any of them is judged.
    printf("请输入会员等级（普通/银卡/金卡）：");
    int memberLength = readWord(member, (int)sizeof member);
    if (memberLength < 0) {
        puts("会员等级输入错误！");
        return 0;
    }
    // A word longer than 9 bytes was cut short in member, and a word with a
    // NUL byte in it would look shorter to strcmp: neither is a level, so
    // member is emptied and matches none of them.
    if (memberLength != (int)strlen(member)) {
        member[0] = '\0';
    }
    printf("请输入消费金额（元）：");
    if (!readFloat(&amount)) {
        puts("消费金额输入错误！");
        return 0;
    }
    printf("是否购买特价商品（y/n）：");
    if (scanf(" %c", &is_sale) != 1) {
        puts("是否购买特价商品输入错误！");
        return 0;
    }

    // The rates are double constants: the product is worked out in double
    // and stored back in a float, which is the price the bounds are tested on.
    if (is_sale == 'y' || is_sale == 'Y') {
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

    printf("实际支付金额：%.2f元\n", pay);
    return 0;
}
