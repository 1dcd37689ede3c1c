#!/usr/bin/env bash
# Installs the Debian packages that KIZO builds and tests with, as root or
# through sudo. Extra package names given as arguments are installed too.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
    cmake g++ make zlib1g-dev libpng-dev libpng-tools liballegro4-dev libgtest-dev libbenchmark-dev \
    binutils-m68k-linux-gnu gcc-m68k-linux-gnu z80asm python3 \
    xvfb xauth xdotool "$@" >/dev/null
