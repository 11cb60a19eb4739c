# lumeno_target_defaults(<target>): the warning and sanitizer settings every Lumeno C++ target uses.
function(lumeno_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion)
  if(LUMENO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(LUMENO_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
