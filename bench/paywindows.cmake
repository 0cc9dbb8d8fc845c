# The payroll window and the summary windows on the generated factory: opened to the first paint
# of their grid, a change of view, and a row saved from the edit window.
add_executable(bench_paywindows ${CMAKE_CURRENT_LIST_DIR}/paywindows_bench.cpp)
target_link_libraries(bench_paywindows PRIVATE gzbenchdata gzui benchmark::benchmark)
gz_warnings(bench_paywindows)
