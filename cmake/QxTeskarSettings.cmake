# Build settings of QX Teskar's core.
#
# QX_TESKAR_DEFAULT_SERVER   the server address built into the program (QX_TESKAR_SERVER overrides it)
# QX_TESKAR_TOKEN_PREFIX     the four characters every sign-in token of that server begins with
# QX_TESKAR_MANIFEST_MODULUS the public modulus (512 hex digits) the download list is checked with
#
# A release for users passes the maker's modulus. Without one, a local key pair is made once
# in the build folder; the modulus goes into the program and the stand-in server signs with the
# private half, which never leaves the build folder.

set(QX_TESKAR_DEFAULT_SERVER "https://api.orvane.com" CACHE STRING "Built-in account and download server address")
set(QX_TESKAR_TOKEN_PREFIX "qxt1" CACHE STRING "The four characters every sign-in token begins with")
set(QX_TESKAR_MANIFEST_MODULUS "" CACHE STRING "Public modulus of the download list's signing key (512 hex digits)")

string(LENGTH "${QX_TESKAR_TOKEN_PREFIX}" _qx_prefix_length)
if(NOT _qx_prefix_length EQUAL 4 OR NOT QX_TESKAR_TOKEN_PREFIX MATCHES "^[A-Za-z0-9_]+$")
    message(FATAL_ERROR "QX_TESKAR_TOKEN_PREFIX must be four letters, digits or underscores")
endif()
if(NOT QX_TESKAR_DEFAULT_SERVER MATCHES "^https://[^/]")
    message(FATAL_ERROR "QX_TESKAR_DEFAULT_SERVER must be an https:// address")
endif()

set(QX_TESKAR_KEY_DIR "${PROJECT_BINARY_DIR}/teskar-key")
set(QX_TESKAR_MANIFEST_KEY "")
if(QX_TESKAR_MANIFEST_MODULUS STREQUAL "")
    find_program(QX_OPENSSL openssl REQUIRED)
    set(QX_TESKAR_MANIFEST_KEY "${QX_TESKAR_KEY_DIR}/manifest-key.pem")
    if(NOT EXISTS "${QX_TESKAR_MANIFEST_KEY}")
        file(MAKE_DIRECTORY "${QX_TESKAR_KEY_DIR}")
        file(CHMOD "${QX_TESKAR_KEY_DIR}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
        execute_process(
            COMMAND ${QX_OPENSSL} genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048
                    -pkeyopt rsa_keygen_pubexp:65537 -out "${QX_TESKAR_MANIFEST_KEY}"
            RESULT_VARIABLE _qx_key_result OUTPUT_QUIET ERROR_QUIET)
        if(NOT _qx_key_result EQUAL 0)
            message(FATAL_ERROR "Could not make the local manifest key with openssl")
        endif()
    endif()
    execute_process(
        COMMAND ${QX_OPENSSL} rsa -in "${QX_TESKAR_MANIFEST_KEY}" -noout -modulus
        OUTPUT_VARIABLE _qx_modulus RESULT_VARIABLE _qx_modulus_result OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT _qx_modulus_result EQUAL 0)
        message(FATAL_ERROR "Could not read the local manifest key's modulus")
    endif()
    string(REGEX REPLACE "^Modulus=" "" QX_TESKAR_MODULUS_IN_USE "${_qx_modulus}")
else()
    set(QX_TESKAR_MODULUS_IN_USE "${QX_TESKAR_MANIFEST_MODULUS}")
endif()

string(LENGTH "${QX_TESKAR_MODULUS_IN_USE}" _qx_modulus_length)
if(NOT _qx_modulus_length EQUAL 512 OR NOT QX_TESKAR_MODULUS_IN_USE MATCHES "^[0-9A-Fa-f]+$")
    message(FATAL_ERROR "QX_TESKAR_MANIFEST_MODULUS must be 512 hexadecimal digits")
endif()
