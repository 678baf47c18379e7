# Test scripts that nest too deeply to keep in the tree: written into the build folder
# when CMake configures, with their expectations, and played like tests/scripts.
function(trova_write_deep_nesting_scripts dir)
  file(MAKE_DIRECTORY ${dir})

  # 10,000 nested parentheses: past the expression limit, reported by the check.
  string(REPEAT "(" 10000 open)
  string(REPEAT ")" 10000 close)
  set(line "X = ${open}1${close}")
  file(WRITE ${dir}/parentheses_10000.tqv
       "${line}\nPRINT X\n// expect error: Expression nested too deeply (at most 3000 levels)  at line 1: ${line}\n")

  # 10,000 nested builtin calls: the same limit.
  string(REPEAT "ABS(" 10000 open)
  set(line "X = ${open}-1${close}")
  file(WRITE ${dir}/calls_10000.tqv
       "${line}\nPRINT X\n// expect error: Expression nested too deeply (at most 3000 levels)  at line 1: ${line}\n")

  # Within the limit both run.
  string(REPEAT "(" 2500 open)
  string(REPEAT ")" 2500 close)
  string(REPEAT "ABS(" 2000 calls)
  string(REPEAT ")" 2000 callsClose)
  file(WRITE ${dir}/within_the_limit.tqv
       "PRINT ${open}7${close}\n// expect: 7\nPRINT ${calls}-5${callsClose}\n// expect: 5\n")

  # An index 2,000 levels deep: each level reads A[0], which holds 0.
  string(REPEAT "A[" 2000 open)
  string(REPEAT "]" 2000 close)
  file(WRITE ${dir}/nested_index_2000.tqv
       "DIM A[3]\nA[0] = 0\nA[1] = 11\nPRINT \"value \" + A[1 + ${open}0${close}]\n// expect: value 11\n")

  # 10,000 nested IFB blocks: the opener past 1,000 levels is a load error.
  string(REPEAT "IFB X = 1\n" 10000 opens)
  string(REPEAT "ENDIF\n" 10000 closes)
  file(WRITE ${dir}/blocks_10000.tqv
       "X = 1\n${opens}PRINT \"in\"\n${closes}PRINT \"out\"\n"
       "// expect error: Blocks nested too deeply (at most 1000 levels)  at line 1002: IFB X = 1\n")

  # 1,000 nested blocks run.
  string(REPEAT "IFB X = 1\n" 1000 opens)
  string(REPEAT "ENDIF\n" 1000 closes)
  file(WRITE ${dir}/blocks_1000.tqv
       "X = 1\n${opens}PRINT \"in\"\n${closes}PRINT \"out\"\n// expect: in\n// expect: out\n")
endfunction()
