// SPDX-License-Identifier: Apache-2.0
// The 32-bit call routine of EitherConventionCall.h, in i386 assembly (AT&T syntax), itself a
// __cdecl function: function at 8(%ebp), words at 12(%ebp), count at 16(%ebp).
#include "platform/EitherConventionCall.h"

#if defined(_WIN32) && defined(__i386__)

// %esi and %edi are the caller's and are kept; %ebp holds the stack pointer of before the call,
// whatever the called function leaves it at. Windows needs 4-byte stack alignment only.
asm(R"(
    .text
    .globl _lorvane_CallRestoringStack
    .def _lorvane_CallRestoringStack; .scl 2; .type 32; .endef
_lorvane_CallRestoringStack:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    pushl %edi
    movl 16(%ebp), %ecx
    movl 12(%ebp), %esi
    leal 0(,%ecx,4), %eax
    subl %eax, %esp
    movl %esp, %edi
    cld
    rep movsl
    call *8(%ebp)
    leal -8(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebp
    ret
)");

#endif
