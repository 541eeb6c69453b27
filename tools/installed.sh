# installed PACKAGE: whether PACKAGE is installed for this machine's own
# architecture (or is Architecture: all). wine32 brings in i386 copies of
# libraries such as libpulse0, and a bare `dpkg-query -W libpulse0` finds
# those, although a native program cannot load them. PACKAGE:ARCH asks for
# that architecture alone.
installed() {
    local native
    native=$(dpkg --print-architecture)
    if [[ $1 == *:* ]]; then
        dpkg-query -W -f='${db:Status-Abbrev}\n' "$1" 2> /dev/null | grep -q '^ii'
        return
    fi
    dpkg-query -W -f='${db:Status-Abbrev} ${Architecture}\n' "$1" 2> /dev/null |
        grep -q -E "^ii +($native|all)\$"
}
