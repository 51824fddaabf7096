# Shared by scripts/run and scripts/test.

project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

build_project() {
    local type="${1:-RelWithDebInfo}"
    local werror="${2:-OFF}"
    cmake -S "$project_root" -B "$project_root/build" -DCMAKE_BUILD_TYPE="$type" -DDUNMO_WERROR="$werror" >/dev/null
    cmake --build "$project_root/build" -j"$(nproc)"
}

# Prints a loopback port nobody listens on, starting from $1.
free_port() {
    local port="${1:-33100}"
    while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
        port=$((port + 1))
    done
    echo "$port"
}

# The database password of the installation settings, for the private servers.
settings_value() {
    local key="$1" file="${2:-$project_root/config/dunmo-order.conf}"
    sed -n "s/^[[:space:]]*$key[[:space:]]*=[[:space:]]*//p" "$file" | tail -n 1 | sed 's/[[:space:]]*$//'
}
