#!/usr/bin/env bash
# Makes a test certificate for code signing and, with it, the signed copy of
# the stub installer the bootstraps' tests download; beside it the unsigned
# copy and the certificate (DER) the tests trust as a root.
# Usage: sign_packages.sh <stub installer> <output folder>
set -euo pipefail
stub=$1
out=$2
mkdir -p "$out"
openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=Orbelin Test Publisher" \
    -addext "keyUsage=digitalSignature" -addext "extendedKeyUsage=codeSigning" \
    -keyout "$out/test_publisher.key" -out "$out/test_publisher.pem" 2>/dev/null
openssl x509 -in "$out/test_publisher.pem" -outform DER -out "$out/test_publisher.der"
rm -f "$out/stub_installer_signed.exe"
osslsigncode sign -certs "$out/test_publisher.pem" -key "$out/test_publisher.key" -n "Orbelin test package" \
    -in "$stub" -out "$out/stub_installer_signed.exe" >/dev/null
cp "$stub" "$out/stub_installer_unsigned.exe"
