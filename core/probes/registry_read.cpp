// Reads registry values under HKEY_LOCAL_MACHINE without ever trusting what a failed call left
// behind.
#include "probes/registry_read.h"

#include <stdlib.h>
#include <string.h>

// Opens machine keys for reading and fetches values as a number, raw bytes or bounded text,
// clearing the caller's result before it can be filled. ReadRegistryText tries the caller's buffer
// first and turns to ReadRegistryBytes for a longer value. The caller closes the key.
HKEY OpenMachineKeyForReading(const char* path) {
    HKEY key = NULL;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return NULL;
    return key;
}

bool ReadRegistryDword(HKEY key, const char* name, uint32_t* value) {
    // Zeroed so that a value shorter than four bytes is extended with zeros: 0A 00 reads as 10.
    unsigned char bytes[4] = {0, 0, 0, 0};
    DWORD size = sizeof bytes;
    *value = 0;
    if (RegQueryValueExA(key, name, NULL, NULL, bytes, &size) != ERROR_SUCCESS) return false;
    *value = (uint32_t)bytes[0] | ((uint32_t)bytes[1] << 8) | ((uint32_t)bytes[2] << 16) | ((uint32_t)bytes[3] << 24);
    return true;
}

unsigned char* ReadRegistryBytes(HKEY key, const char* name, DWORD* length) {
    *length = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, name, NULL, NULL, NULL, &size) != ERROR_SUCCESS || size == 0) return NULL;
    unsigned char* buffer = static_cast<unsigned char*>(malloc(size));
    if (buffer == NULL) return NULL;
    DWORD read = size;
    // The value can grow between the two calls; the read then fails and yields NULL.
    if (RegQueryValueExA(key, name, NULL, NULL, buffer, &read) != ERROR_SUCCESS || read > size) {
        free(buffer);
        return NULL;
    }
    *length = read;
    return buffer;
}

bool ReadRegistryText(HKEY key, const char* name, char* text, size_t size) {
    memset(text, 0, size);
    DWORD read = (DWORD)size;
    LONG status = RegQueryValueExA(key, name, NULL, NULL, reinterpret_cast<LPBYTE>(text), &read);
    if (status == ERROR_SUCCESS) {
        // Stored text may lack a terminator; when the buffer is full, its last byte gives way to
        // one.
        text[read < size ? read : size - 1] = 0;
        return true;
    }
    memset(text, 0, size);
    if (status != ERROR_MORE_DATA) return false;
    // Too long for the field: the platform left the buffer undefined, so read it whole.
    DWORD length;
    unsigned char* whole = ReadRegistryBytes(key, name, &length);
    if (whole == NULL) return false;
    // The last byte stays zero from the memset.
    memcpy(text, whole, length < size - 1 ? length : size - 1);
    free(whole);
    return true;
}
