#!/usr/bin/env bash
# throwaway-ca.sh DIR: a certificate authority and a code-signing certificate of its own, made
# for one test run and never trusted elsewhere:
#
#   DIR/ca.pem          the authority's certificate (osslsigncode verify -CAfile)
#   DIR/signing.p12     the code-signing certificate with its key, as a publisher gets it
#   DIR/password        the PKCS#12 file's password (one line)
set -euo pipefail
dir=$1
mkdir -p "$dir"
cd "$dir"
head -c 18 /dev/urandom | base64 >password
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 \
    -subj "/CN=Kelvaro Test Authority" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
    2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout signing.key -out signing.csr \
    -subj "/CN=Kelvaro Test Publisher" 2>/dev/null
printf '%s\n' basicConstraints=CA:FALSE keyUsage=critical,digitalSignature \
    extendedKeyUsage=codeSigning >signing.ext
openssl x509 -req -in signing.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
    -extfile signing.ext -out signing.pem 2>/dev/null
openssl pkcs12 -export -inkey signing.key -in signing.pem -certfile ca.pem -out signing.p12 \
    -passout file:password
rm -f ca.key signing.key signing.csr signing.ext ca.srl
