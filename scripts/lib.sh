# Shared by scripts/run and scripts/test.

project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Builds into $3 (default build/); extra CMake settings follow.
build_project() {
    local type="${1:-RelWithDebInfo}"
    local werror="${2:-OFF}"
    local dir="${3:-$project_root/build}"
    shift 3 2>/dev/null || shift $#
    cmake -S "$project_root" -B "$dir" -DCMAKE_BUILD_TYPE="$type" -DDUNMO_WERROR="$werror" "$@" >/dev/null
    cmake --build "$dir" -j"$(build_jobs)"
}

# Parallel jobs for building and testing: $DUNMO_JOBS, else the machine's processors.
build_jobs() {
    echo "${DUNMO_JOBS:-$(nproc)}"
}

# A password for a throwaway server of this run (24 hexadecimal digits).
throwaway_password() {
    head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n'
}

# Prints a loopback port nobody listens on, starting from $1: a closed address for a test. The
# private servers choose their own ports (scripts/db-server start without a port).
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
