# CMake generated Testfile for 
# Source directory: /work/wt/probe/identity
# Build directory: /work/wt/probe/build-nat/identity
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
