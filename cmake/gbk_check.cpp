// Compiles only when the literal below is stored as GBK: 张 is D5 C5.
static_assert(sizeof("张") == 3, "one Chinese character is two bytes");
static_assert("张"[0] == '\xD5' && "张"[1] == '\xC5', "the bytes are GBK");

int main(void)
{
    return 0;
}
