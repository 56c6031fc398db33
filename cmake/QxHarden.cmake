# qx_harden(<target>): the hardening Debian gives its own packages (dpkg-buildflags with
# hardening=+all), for QX Teskar and every library compiled into it, since the program reads
# network input and hands work to the administrator prompt: fortified libc calls, stack
# protector, stack clash probes, control-flow protection where the target has it, format
# strings checked, position-independent code, and read-only relocations resolved at start-up.
#
# Fortify needs optimisation and mixes poorly with the sanitizers, so Debug, sanitizer and fuzz
# builds go without it; they keep everything else.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

set(QX_HARDEN_COMPILE_OPTIONS -fstack-protector-strong -Wformat -Werror=format-security)
# Both exist only for some processors.
check_cxx_compiler_flag(-fstack-clash-protection QX_HAVE_STACK_CLASH_PROTECTION)
if(QX_HAVE_STACK_CLASH_PROTECTION)
    list(APPEND QX_HARDEN_COMPILE_OPTIONS -fstack-clash-protection)
endif()
check_cxx_compiler_flag(-fcf-protection QX_HAVE_CF_PROTECTION)
if(QX_HAVE_CF_PROTECTION)
    list(APPEND QX_HARDEN_COMPILE_OPTIONS -fcf-protection)
endif()

if(QX_SANITIZE_ADDRESS OR QX_SANITIZE_THREAD OR QX_BUILD_FUZZERS)
    set(QX_HARDEN_FORTIFY OFF)
else()
    set(QX_HARDEN_FORTIFY ON)
endif()

function(qx_harden target)
    target_compile_options(${target} PRIVATE ${QX_HARDEN_COMPILE_OPTIONS})
    if(QX_HARDEN_FORTIFY)
        target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    endif()
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    # Relocation protection is the ELF linker's, for targets that are linked.
    get_target_property(type ${target} TYPE)
    if(NOT APPLE AND type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
        target_link_options(${target} PRIVATE LINKER:-z,relro LINKER:-z,now)
    endif()
endfunction()
