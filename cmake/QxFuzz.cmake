# libFuzzer targets (QX_BUILD_FUZZERS, clang): coverage-guided, with AddressSanitizer and
# UndefinedBehaviorSanitizer, both stopping at the first fault so that nothing found is passed over.
set(QX_FUZZ_SANITIZERS address,undefined)

# A fuzzer executable: instrumented, and linked with libFuzzer's main.
function(qx_fuzz_executable target)
    target_compile_options(${target} PRIVATE
        -fsanitize=fuzzer,${QX_FUZZ_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer,${QX_FUZZ_SANITIZERS})
endfunction()

# A library compiled into fuzzers: instrumented the same way, without libFuzzer's main.
function(qx_fuzz_instrumented_library target)
    target_compile_options(${target} PRIVATE
        -fsanitize=fuzzer-no-link,${QX_FUZZ_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
endfunction()
