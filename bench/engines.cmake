# The two engines side by side on the generated factory year: posting, payroll refresh, summary,
# four clients posting at once, and the copy of the year to a local PostgreSQL server (started by
# the benchmark itself through tools/pgserver.sh).
find_package(Threads REQUIRED)
add_executable(bench_engines ${CMAKE_CURRENT_LIST_DIR}/engines_bench.cpp)
target_link_libraries(bench_engines PRIVATE gzbenchdata benchmark::benchmark Threads::Threads)
target_compile_definitions(bench_engines PRIVATE GZ_PGSERVER_SCRIPT="${CMAKE_SOURCE_DIR}/tools/pgserver.sh")
gz_warnings(bench_engines)
