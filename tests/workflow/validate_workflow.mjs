// A GitHub workflow checked by one of two validators (pinned in package-lock.json):
//   parser  GitHub's own workflow parser (@actions/workflow-parser), as Actions reads the file:
//           its schema of keys and values, expressions, action references; then its
//           conversion of the file into the jobs and steps Actions would run.
//   schema  the published workflow schema, by action-validator's command (@action-validator/cli).
//
//   node validate_workflow.mjs parser|schema WORKFLOW [--fault TEXT FAULTY DIAGNOSTIC]
//
// Exit status 0 when the validator finds nothing. With --fault, the one occurrence of TEXT in
// the workflow is made FAULTY in a scratch copy first, and the validator must then fail with
// DIAGNOSTIC in what it reports.
import {execFile} from 'node:child_process';
import fs from 'node:fs';
import {register} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

register('./json_imports.mjs', import.meta.url);
const {NoOperationTraceWriter, convertWorkflowTemplate, parseWorkflow} = await import('@actions/workflow-parser');

const here = path.dirname(fileURLToPath(import.meta.url));

function usage() {
  console.error('usage: node validate_workflow.mjs parser|schema WORKFLOW [--fault TEXT FAULTY DIAGNOSTIC]');
  process.exit(2);
}

// GitHub's parser: every error of the parse and of the conversion, one a line.
async function parser(file, content) {
  const result = parseWorkflow({name: path.basename(file), content}, new NoOperationTraceWriter());
  const errors = result.context.errors.getErrors().map((e) => e.message);
  if (errors.length === 0) {
    const template = await convertWorkflowTemplate(result.context, result.value);
    errors.push(...(template.errors ?? []).map((e) => e.Message ?? e.message ?? JSON.stringify(e)));
    if (errors.length === 0 && !(template.jobs?.length > 0)) errors.push('the parser found no jobs');
  }
  return errors;
}

// action-validator's command on the file: its report, when it finds something.
function schema(file) {
  const cli = path.join(here, 'node_modules', '@action-validator', 'cli', 'cli.mjs');
  return new Promise((resolve) => {
    execFile(process.execPath, [cli, file], {timeout: 60_000}, (error, stdout, stderr) => {
      resolve(error ? [`${stdout}${stderr}`.trim() || `action-validator failed: ${error.message}`] : []);
    });
  });
}

async function main(argv) {
  const [which, workflow, flag, text, faulty, diagnostic] = argv;
  if (!['parser', 'schema'].includes(which) || !workflow ||
      (flag !== undefined && (flag !== '--fault' || diagnostic === undefined || argv.length !== 6))) {
    usage();
  }
  let content = fs.readFileSync(workflow, 'utf8');
  if (flag) {
    if (content.split(text).length !== 2) {
      console.error(`${workflow} does not hold ${JSON.stringify(text)} exactly once`);
      return 2;
    }
    content = content.replace(text, () => faulty);
  }
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'sprig-workflow-'));
  const file = path.join(scratch, path.basename(workflow));
  try {
    fs.writeFileSync(file, content);
    const findings = which === 'parser' ? await parser(file, content) : await schema(file);
    for (const finding of findings) console.error(`${which}: ${finding}`);
    if (!flag) return findings.length === 0 ? 0 : 1;
    if (findings.some((f) => f.includes(diagnostic))) {
      console.log(`the ${which} rejects the faulty workflow, as it must, with ${JSON.stringify(diagnostic)}`);
      return 0;
    }
    console.error(`the ${which} did not report ${JSON.stringify(diagnostic)} for the faulty workflow`);
    return 1;
  } finally {
    fs.rmSync(scratch, {recursive: true, force: true});
  }
}

process.exitCode = await main(process.argv.slice(2));
