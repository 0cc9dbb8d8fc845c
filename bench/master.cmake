# The master-data windows on the generated factory: the employee and product lists to their first
# paint, one keystroke of search-as-you-type, and the employee editor with a photo.
add_executable(bench_master ${CMAKE_CURRENT_LIST_DIR}/master_bench.cpp)
target_link_libraries(bench_master PRIVATE gzbenchdata gzui benchmark::benchmark)
gz_warnings(bench_master)
